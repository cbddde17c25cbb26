// ekyc-chip: reads the chip of an ID card over NFC and verifies it.
//
//   ekyc-chip read --mrz DOCNO,DOB,EXPIRY [--reader NAME | --simulated] [--csca PATH]
//                  [--face FILE] [--wait SECONDS] [--extended-length] [--quiet]
//   ekyc-chip readers
//   ekyc-chip sim-csca --out DIR
//   ekyc-chip serve-vpcd [--port N] [--host ADDR] [--leave-at FILE[:OFFSET]]
//                        [--back-after SECONDS] [--extended-length] [--wait SECONDS] [--quiet]
//
// `read` prints one JSON object on stdout (DG1 and DG13 fields, the passive
// authentication state, per-file sizes and timings) and writes the face
// picture to FILE.  On a terminal a progress bar per file goes to stderr.
// `serve-vpcd` presents the simulated card to pcscd's vpcd reader driver.
// Exit status: 0 read (whole or not: see "complete"), 1 read failed, 2 usage.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "chip_json.h"
#include "common/log.h"
#include "ekyc_chip/chip_reader.h"
#include "ekyc_chip/passive_auth.h"
#include "ekyc_chip/pcsc/pcsc_reader.h"
#include "ekyc_chip/sim/sample_card.h"
#include "ekyc_chip/sim/simulated_chip.h"
#include "ekyc_chip/sim/test_pki.h"
#include "ekyc_chip/sim/vpcd_card.h"

using namespace ekyc::chip;
using nlohmann::json;

namespace {

// The label of the simulated card's test CSCA: the same in every run.
constexpr const char* kSimulatedPki = "Simulated card";

const char* kUsage =
    "usage:\n"
    "  ekyc-chip read --mrz DOCNO,DOB,EXPIRY [--reader NAME | --simulated] [--csca PATH]\n"
    "                 [--face FILE] [--wait SECONDS] [--extended-length] [--quiet]\n"
    "  ekyc-chip readers\n"
    "  ekyc-chip sim-csca --out DIR\n"
    "  ekyc-chip serve-vpcd [--port N] [--host ADDR] [--leave-at FILE[:OFFSET]]\n"
    "                       [--back-after SECONDS] [--extended-length] [--wait SECONDS] [--quiet]\n"
    "\n"
    "DOCNO is the document number (the last 9 digits of the 12-digit ID number, or the\n"
    "whole number), DOB and EXPIRY are YYMMDD as printed in the MRZ.  --csca names a\n"
    "folder of CSCA certificates (.pem .crt .cer .der) and master lists (.ml).\n"
    "The simulated card opens with --mrz 099012345,990101,390101; `sim-csca` writes\n"
    "its test CSCA certificate so that --csca can verify it.\n"
    "`serve-vpcd` presents the simulated card to pcscd through the vpcd reader driver\n"
    "(default 127.0.0.1:35963, the driver's first slot).  --leave-at DG2 takes the card\n"
    "away when a read of the file reaches OFFSET (default: half-way); it comes back\n"
    "after --back-after SECONDS, or never.  It tries to reach the driver for --wait seconds.\n";

// Prints the problem when there is one, then the usage text, and returns 2; no arguments and -h
// give an empty problem and so only the usage text.
int usage(const std::string& problem) {
  if (!problem.empty()) std::cerr << "ekyc-chip: " << problem << "\n";
  std::cerr << kUsage;
  return 2;
}

// A message a person can act on, for each kind of failure.
std::string humanMessage(const Error& e) {
  // BadMac and SessionEnded share one message; kinds not listed pass their own message through.
  switch (e.kind) {
    case ErrorKind::AccessDenied: return "access denied: check the document number and dates";
    case ErrorKind::InvalidMrz: return "the MRZ key is not valid: " + e.message;
    case ErrorKind::TagLost: return "the card moved away from the reader: hold it still on the reader and try again";
    case ErrorKind::NoReader: return "no NFC reader found: plug in a reader (" + e.message + ")";
    case ErrorKind::NoCard: return "no card on the reader: place the ID card flat on the reader";
    case ErrorKind::ReaderGone: return "the reader was unplugged";
    case ErrorKind::ServiceUnavailable: return "the smart-card service is not running: start pcscd";
    case ErrorKind::Timeout: return "the card did not answer in time: hold it still on the reader and try again";
    case ErrorKind::BadMac:
    case ErrorKind::SessionEnded: return "the secure channel to the chip broke off: try again (" + e.message + ")";
    default: return e.message;
  }
}

// Reports a failure twice: a human message on stderr and a JSON object on stdout with ok false,
// the error's kind, message and status, and the same message as hint. Returns 1, the read-failed
// exit status.
int fail(const Error& e) {
  std::cerr << "ekyc-chip: " << humanMessage(e) << "\n";
  json out{{"ok", false}, {"error", tool::errorJson(e)}};
  out["error"]["hint"] = humanMessage(e);
  std::cout << out.dump(2) << "\n";
  return 1;
}

// One progress line per file, redrawn with a carriage return; a new file name ends the old line
// first, and the destructor ends the last one. Example: 1500 of 6000 bytes gives int(0.25 * 30) =
// 7 filled cells and 25%; a total of 0 gives an empty bar at 0%.
class ProgressBar {
public:
  explicit ProgressBar(bool on) : on_(on) {}
  ~ProgressBar() { finish(); }
  void update(const std::string& file, size_t done, size_t total) {
    if (!on_) return;
    if (file != current_) {
      finish();
      current_ = file;
    }
    int width = 30;
    int filled = total ? int(double(done) / double(total) * width) : 0;
    std::fprintf(stderr, "\r%-8s [%s%s] %3d%% %zu/%zu", file.c_str(), std::string(size_t(filled), '#').c_str(),
                 std::string(size_t(width - filled), '.').c_str(), total ? int(done * 100 / total) : 0, done, total);
    std::fflush(stderr);
    open_ = true;
  }
  void finish() {
    if (open_) std::fputc('\n', stderr);
    open_ = false;
  }

private:
  bool on_;
  // Whether a bar line is on screen without its newline yet, so finish writes the newline at most
  // once.
  bool open_ = false;
  std::string current_;
};

struct Args {
  std::string command, mrz, reader, csca, face, out, host = "127.0.0.1", leaveAt;
  bool simulated = false, quiet = false, extended = false;
  int waitSeconds = 20;
  int port = 35963;
  std::optional<double> backAfterSeconds;
};

// Every option is accepted whatever the command; which ones matter is decided by the command's
// function. No value with an empty problem means usage text only (no arguments, -h or --help).
std::optional<Args> parseArgs(int argc, char** argv, std::string& problem) {
  Args a;
  if (argc < 2) { problem = ""; return std::nullopt; }
  a.command = argv[1];
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) { problem = arg + " needs a value"; return false; }
      into = argv[++i];
      return true;
    };
    if (arg == "--mrz") { if (!value(a.mrz)) return std::nullopt; }
    else if (arg == "--reader") { if (!value(a.reader)) return std::nullopt; }
    else if (arg == "--csca") { if (!value(a.csca)) return std::nullopt; }
    else if (arg == "--face") { if (!value(a.face)) return std::nullopt; }
    else if (arg == "--out") { if (!value(a.out)) return std::nullopt; }
    else if (arg == "--wait") {
      std::string s;
      if (!value(s)) return std::nullopt;
      // std::stoi throws on text that does not start with a number, which becomes the usage error;
      // text such as "12s" is read as 12.
      try { a.waitSeconds = std::stoi(s); } catch (...) { problem = "--wait needs a number of seconds"; return std::nullopt; }
      if (a.waitSeconds < 0 || a.waitSeconds > 3600) { problem = "--wait must be 0 to 3600 seconds"; return std::nullopt; }
    }
    else if (arg == "--host") { if (!value(a.host)) return std::nullopt; }
    else if (arg == "--leave-at") { if (!value(a.leaveAt)) return std::nullopt; }
    else if (arg == "--port") {
      std::string s;
      if (!value(s)) return std::nullopt;
      // A value that is not a number becomes 0, so the range check below refuses it with the same
      // message.
      try { a.port = std::stoi(s); } catch (...) { a.port = 0; }
      if (a.port < 1 || a.port > 65535) { problem = "--port must be 1 to 65535"; return std::nullopt; }
    }
    else if (arg == "--back-after") {
      std::string s;
      if (!value(s)) return std::nullopt;
      // A value that is not a number becomes -1 and is refused; the negated test also refuses NaN,
      // since every comparison with NaN is false.
      try { a.backAfterSeconds = std::stod(s); } catch (...) { a.backAfterSeconds = -1; }
      if (!(*a.backAfterSeconds >= 0 && *a.backAfterSeconds <= 3600)) { problem = "--back-after must be 0 to 3600 seconds"; return std::nullopt; }
    }
    else if (arg == "--simulated") a.simulated = true;
    else if (arg == "--quiet") a.quiet = true;
    else if (arg == "--extended-length") a.extended = true;
    else if (arg == "-h" || arg == "--help") { problem = ""; return std::nullopt; }
    else { problem = "unknown option " + arg; return std::nullopt; }
  }
  return a;
}

int listReaders() {
  auto ctx = pcsc::PcscContext::open();
  if (!ctx) return fail(ctx.error());
  auto readers = (*ctx)->listReaders();
  if (!readers) return fail(readers.error());
  std::cout << json{{"ok", true}, {"readers", *readers}}.dump(2) << "\n";
  return 0;
}

// Writes the CSCA certificate of the same test PKI the simulated card is signed under, both being
// made from kSimulatedPki. A failure to create the folder is not reported here; reopening the file
// afterwards is the only check that the write worked.
int writeSimulatedCsca(const Args& a) {
  if (a.out.empty()) return usage("sim-csca needs --out DIR");
  std::error_code ec;
  std::filesystem::create_directories(a.out, ec);
  std::string path = (std::filesystem::path(a.out) / "simulated-csca.pem").string();
  std::ofstream(path) << sim::certificatePem(sim::makeTestPki(kSimulatedPki).csca);
  if (!std::ifstream(path)) return fail(Error{ErrorKind::BadResponse, "cannot write " + path});
  std::cout << json{{"ok", true}, {"written", path}}.dump(2) << "\n";
  return 0;
}

// The invented sample card on the simulated chip, signed under the fixed test CSCA.
std::unique_ptr<sim::SimulatedChip> simulatedCard() {
  // The access key is made from the card's own document number and dates; a failure is thrown and
  // turned into a BadResponse error by each caller.
  auto card = sim::makeSampleCard(sim::makeTestPki(kSimulatedPki));
  auto cardKey = MrzKey::make(card.documentNumber, card.dateOfBirth, card.dateOfExpiry);
  if (!cardKey) throw std::runtime_error(cardKey.error().message);
  return std::make_unique<sim::SimulatedChip>(*cardKey, card.files);
}

// "DG2" or "DG2:6000": where the card leaves the reader (the middle of the file by default).
std::optional<std::pair<uint16_t, size_t>> leavePoint(const std::string& text, sim::SimulatedChip& chip,
                                                      std::string& problem) {
  // The file name is the text before ':', or the whole text when there is none, and must match the
  // name of one of the chip's files. Without an offset the card leaves at half the file: 6000
  // bytes gives 3000. An offset that is not a number becomes the file size and is refused, as is
  // any offset at or past the end.
  std::string name = text.substr(0, text.find(':'));
  std::optional<uint16_t> fid;
  for (const auto& [candidate, bytes] : chip.files())
    if (fileName(candidate) == name) fid = candidate;
  if (!fid) { problem = "--leave-at names no file of the card: " + name; return std::nullopt; }
  size_t size = chip.files().at(*fid).size();
  size_t offset = size / 2;
  if (auto colon = text.find(':'); colon != std::string::npos) {
    try { offset = std::stoul(text.substr(colon + 1)); } catch (...) { offset = size; }
    if (offset >= size) { problem = "--leave-at offset must be below the file's " + std::to_string(size) + " bytes"; return std::nullopt; }
  }
  return std::pair<uint16_t, size_t>{*fid, offset};
}

int serveVpcdCard(const Args& a) {
  std::unique_ptr<sim::SimulatedChip> chip;
  try {
    chip = simulatedCard();
  } catch (const std::exception& e) {
    return fail(Error{ErrorKind::BadResponse, std::string("simulated card: ") + e.what()});
  }
  // Extended length is switched on at the chip and its largest Le raised to 65536.
  if (a.extended) {
    chip->faults().chipExtendedLength = true;
    chip->faults().maxLe = 65536;
  }
  if (!a.leaveAt.empty()) {
    std::string problem;
    auto at = leavePoint(a.leaveAt, *chip, problem);
    if (!at) return usage(problem);
    // The simulated chip acts as lost once a read of that file reaches the offset.
    chip->faults().loseTagAt = at;
  }
  sim::VpcdOptions options;
  options.host = a.host;
  options.port = uint16_t(a.port);
  options.connectWait = std::chrono::seconds(a.waitSeconds);
  if (a.backAfterSeconds)
    options.backAfter = std::chrono::milliseconds(static_cast<long long>(*a.backAfterSeconds * 1000));
  // Captures the arguments by reference, which holds because serveVpcd returns before they go out
  // of scope; --quiet silences these reports.
  options.report = [&](const std::string& what) {
    if (!a.quiet) std::cerr << "ekyc-chip: " << what << "\n";
  };
  if (auto s = sim::serveVpcd(*chip, options); !s) return fail(s.error());
  return 0;
}

// The order matters: the arguments and MRZ key are checked and the trust store loaded before any
// card is touched, so those errors come without waiting for a card. The read runs over either the
// simulated chip or the first card on the PC/SC reader within the wait. A read that fails returns
// 1; a read missing some data groups still prints ok with complete false and returns 0.
int readChip(const Args& a) {
  if (a.mrz.empty()) return usage("read needs --mrz DOCNO,DOB,EXPIRY");
  if (a.simulated && !a.reader.empty()) return usage("--reader and --simulated exclude each other");
  auto key = MrzKey::parse(a.mrz);
  if (!key) return fail(key.error());

  std::optional<TrustStore> store;
  if (!a.csca.empty()) {
    auto loaded = TrustStore::load(a.csca);
    if (!loaded) return fail(loaded.error());
    store = std::move(*loaded);
    // Unreadable files in the trust store folder are reported and skipped; the load still
    // succeeds.
    for (const auto& s : store->skipped()) std::cerr << "ekyc-chip: skipped unreadable trust store file " << s << "\n";
  }

  std::unique_ptr<Transceiver> link;
  // Holds the PC/SC context until the end of the function, after the card link is made.
  std::shared_ptr<pcsc::PcscContext> context;
  if (a.simulated) {
    try {
      link = simulatedCard();
    } catch (const std::exception& e) {
      return fail(Error{ErrorKind::BadResponse, std::string("simulated card: ") + e.what()});
    }
  } else {
    auto ctx = pcsc::PcscContext::open();
    if (!ctx) return fail(ctx.error());
    context = *ctx;
    if (!a.quiet) std::cerr << "ekyc-chip: place the ID card on the reader\n";
    auto card = context->waitForCard(a.reader, std::chrono::seconds(a.waitSeconds));
    if (!card) return fail(card.error());
    (*card)->setExtendedLength(a.extended);
    link = std::move(*card);
  }

  // The bar is drawn only when not quiet and stderr is a terminal.
  ProgressBar bar(!a.quiet && isatty(STDERR_FILENO));
  ReadOptions options;
  options.progress = [&](const std::string& f, size_t done, size_t total) { bar.update(f, done, total); };
  auto start = std::chrono::steady_clock::now();
  auto contents = ChipReader(*link, options).read(*key);
  // Ends the bar line before any error or result is written to stderr.
  bar.finish();
  if (!contents) return fail(contents.error());
  // Covers the chip read alone, from the start of ChipReader's read to its return.
  double totalMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

  json missing = json::array();
  std::string missingText;
  // Missing groups are named the same way in the JSON list and the stderr line.
  for (int dg : contents->missingDataGroups) {
    missing.push_back(fileName(dataGroupFid(dg)));
    missingText += (missingText.empty() ? "" : ", ") + fileName(dataGroupFid(dg));
  }
  if (!missing.empty()) std::cerr << "ekyc-chip: the read is not whole: " << missingText << " could not be read\n";
  json out{{"ok", true},
           {"complete", contents->missingDataGroups.empty()},
           {"missing_data_groups", missing},
           {"access_control", contents->accessControl},
           {"pace_offered", contents->paceOffered},
           {"listed_data_groups", contents->listedDataGroups},
           {"notes", contents->notes}};
  // A group that is present but fails to parse gives an object with its error instead of failing
  // the whole read.
  if (auto it = contents->dataGroups.find(1); it != contents->dataGroups.end()) {
    auto mrz = parseDg1(it->second);
    out["dg1"] = mrz ? tool::mrzJson(*mrz) : json{{"error", mrz.error().message}};
  }
  if (auto it = contents->dataGroups.find(13); it != contents->dataGroups.end()) {
    auto personal = parseDg13(it->second);
    out["dg13"] = personal ? tool::personalJson(*personal) : json{{"error", personal.error().message}};
  }
  if (auto it = contents->dataGroups.find(2); it != contents->dataGroups.end()) {
    auto face = parseDg2(it->second);
    if (face) {
      // The size comes from the decoded picture, or else from the size the record declares when it
      // is non-zero.
      json f{{"format", imageFormatName(face->format)}, {"bytes", face->data.size()}};
      auto decoded = decodeFaceImage(face->format, face->data);
      f["decodable"] = decoded.ok();
      if (decoded) { f["width"] = decoded->width; f["height"] = decoded->height; }
      else if (face->width) { f["width"] = face->width; f["height"] = face->height; }
      if (!a.face.empty()) {
        // The picture bytes are written exactly as read from the chip, replacing any existing
        // file; a failed write is noted in the JSON, not as an error.
        std::ofstream file(a.face, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(face->data.data()), std::streamsize(face->data.size()));
        if (file) f["file"] = a.face;
        else f["file_error"] = "cannot write " + a.face;
      }
      out["face"] = f;
    } else {
      out["face"] = json{{"error", face.error().message}};
    }
  }
  PassiveAuthResult pa;
  auto sodReport = std::find_if(contents->files.begin(), contents->files.end(), [](const FileReport& f) { return f.fid == kFidSod; });
  // Without SOD bytes nothing is verified and only the reason is set: the file was listed as
  // present but is empty, or it was not read.
  if (contents->sod.empty()) pa.detail = sodReport != contents->files.end() && sodReport->present ? "EF.SOD is empty" : "EF.SOD was not read";
  else pa = verifyPassive(contents->sod, contents->dataGroups, store ? &*store : nullptr);
  out["passive_authentication"] = tool::passiveJson(pa);
  out["files"] = tool::filesJson(contents->files);
  out["total_ms"] = totalMs;
  std::cout << out.dump(2) << "\n";
  return 0;
}

}  // namespace

// Dispatches on the command after parsing; an unknown command gives the usage text and exit status
// 2.
int main(int argc, char** argv) {
  // Only problems reach stderr; the JSON on stdout is the result.
  ekyc_sdk::log::setMinLevel(ekyc_sdk::log::Level::Warning);
  std::string problem;
  auto args = parseArgs(argc, argv, problem);
  if (!args) return usage(problem);
  if (args->command == "read") return readChip(*args);
  if (args->command == "readers") return listReaders();
  if (args->command == "sim-csca") return writeSimulatedCsca(*args);
  if (args->command == "serve-vpcd") return serveVpcdCard(*args);
  return usage("unknown command " + args->command);
}
