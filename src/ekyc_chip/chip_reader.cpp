/*
 * Drives a whole chip read. read() probes EF.CardAccess in the clear, sets up basic access control
 * through establish(), then reads EF.COM, EF.SOD and the listed data groups through readOne and
 * readFileResumable. readFileResumable calls readFileFrom again after a lost link, keeping the
 * bytes and the total already read, so the file continues from its offset once the card is
 * reconnected. Every protected command goes through send(), which sets up a session when none is
 * active and drops it after any link or unwrap failure, so the next command starts a fresh one.
 * key_, sm_, extended_ and resumesLeft_ are set by read() and shared by every file it reads.
 */
#include "chip_reader.h"

#include <algorithm>

#include "bac.h"
#include "common/log.h"
#include "tlv.h"

namespace ekyc::chip {
namespace {

// Application identifier selected by name (P1 04) in establish() before basic access control.
const Bytes kApplicationId = {0xA0, 0x00, 0x00, 0x02, 0x47, 0x10, 0x01};

// Only these two kinds count as the card going away, which a reconnect and resume can cure.
bool linkLost(const Error& e) { return e.kind == ErrorKind::TagLost || e.kind == ErrorKind::Timeout; }

// A bare status word to a protected command ends the session but says why;
// these are worth a new session rather than giving up.
bool recoverableBareStatus(const Error& e) {
  // A zero sw carries no status to act on.
  if (e.kind != ErrorKind::SessionEnded || e.sw == 0) return false;
  uint16_t sw = e.sw;
  return sw == 0x6700 || (sw >> 8) == 0x6C || sw == 0x6B00 || sw == 0x6A82 || sw == 0x6A86 || sw == 0x6282;
}

using Clock = std::chrono::steady_clock;

// A link failure names the file and the place it broke off.
Error inFile(Error e, const std::string& file, size_t reached) {
  e.message = file + " broke off at byte " + std::to_string(reached) + ": " + e.message;
  return e;
}

}  // namespace

ChipReader::ChipReader(Transceiver& link, ReadOptions options) : link_(link), options_(std::move(options)) {
  // A caller's source is used as given; otherwise the reader owns a SystemRandom for its own
  // lifetime.
  if (!options_.random) {
    ownRandom_ = std::make_unique<SystemRandom>();
    options_.random = ownRandom_.get();
  }
  // Chunks are clamped to what one APDU's Ne can ask for: 1 to 256 for short and 1 to 65536 for
  // extended; a 0 becomes 1.
  options_.shortChunk = std::clamp<uint32_t>(options_.shortChunk, 1, 256);
  options_.extendedChunk = std::clamp<uint32_t>(options_.extendedChunk, 1, 65536);
}

ChipReader::~ChipReader() = default;

Result<ResponseApdu> ChipReader::send(const CommandApdu& command) {
  // A missing or ended session is rebuilt here, which is how files continue after a resume.
  if (!sm_ || !sm_->active()) {
    auto s = establish();
    if (!s) return s.error();
  }
  // A transport failure leaves the session's counter out of step with the chip, so the session is
  // dropped.
  auto raw = link_.transceive(sm_->wrap(command));
  if (!raw) {
    sm_.reset();
    return raw.error();
  }
  auto rsp = sm_->unwrap(*raw);
  // The raw reply holds chip data, so it is wiped once unwrapped.
  wipe(*raw);
  if (!rsp) sm_.reset();  // the session is over; a later command starts a new one
  return rsp;
}

Status ChipReader::establish() {
  // The old session is dropped first, so a failed setup leaves none behind.
  sm_.reset();
  CommandApdu selectApp{0x00, 0xA4, 0x04, 0x0C, kApplicationId, std::nullopt};
  auto raw = link_.transceive(selectApp.encode());
  if (!raw) return raw.error();
  auto rsp = ResponseApdu::parse(*raw);
  if (!rsp) return rsp.error();
  if (!rsp->ok())
    return Error{ErrorKind::BadResponse, "the card has no travel-document application (status " + swHex(rsp->sw) + ")", rsp->sw};
  // key_ is set by read() before any call reaches here.
  auto sm = performBac(link_, *key_, *options_.random);
  if (!sm) return sm.error();
  sm_ = std::move(sm).value();
  return {};
}

Status ChipReader::selectFile(uint16_t fid) {
  // P1 02 selects an elementary file by its two-byte identifier, high byte first; P2 0C asks for
  // no response data.
  CommandApdu select{0x00, 0xA4, 0x02, 0x0C, {uint8_t(fid >> 8), uint8_t(fid)}, std::nullopt};
  auto rsp = send(select);
  if (!rsp) {
    const Error& e = rsp.error();
    // The chip may answer the SELECT with a bare status that ends the session. 6A82, 6A88 and 6982
    // still mean the file is absent, both here and inside a valid reply below.
    if (e.kind == ErrorKind::SessionEnded && (e.sw == 0x6A82 || e.sw == 0x6A88 || e.sw == 0x6982))
      return Error{ErrorKind::FileNotFound, fileName(fid) + " is not on the chip", e.sw};
    return e;
  }
  if (rsp->sw == 0x6A82 || rsp->sw == 0x6A88 || rsp->sw == 0x6982)
    return Error{ErrorKind::FileNotFound, fileName(fid) + " is not on the chip", rsp->sw};
  if (!rsp->ok()) return Error{ErrorKind::BadResponse, "SELECT " + fileName(fid) + " refused (status " + swHex(rsp->sw) + ")", rsp->sw};
  return {};
}

Status ChipReader::readFileFrom(uint16_t fid, Bytes& out, size_t& total, FileReport& report) {
  if (auto s = selectFile(fid); !s) return s;
  // extended_ is shared across files: once a chip refuses a long read, later files use short reads
  // too.
  uint32_t chunk = extended_ ? options_.extendedChunk : options_.shortChunk;
  int refusals = 0;
  // total stays 0 until the TLV header has been read. The caller keeps it across resumes, so a
  // later call continues from out.size().
  while (total == 0 || out.size() < total) {
    size_t offset = out.size();
    // While the length is unknown, only 8 bytes are asked for. After that, a chunk is capped by
    // what remains: with total 1000, 950 read and chunk 223, it asks for 50.
    uint32_t want = total == 0 ? std::min<uint32_t>(chunk, 8) : uint32_t(std::min<size_t>(chunk, total - offset));
    CommandApdu cmd;
    // B0 carries the offset in P1-P2 with P1's top bit reserved, so offsets up to 0x7FFF fit;
    // beyond that B1 is used.
    bool oddIns = offset > 0x7FFF;
    if (oddIns) {
      // Offsets past 15 bits travel in a data object with the odd instruction.
      cmd = CommandApdu{0x00, 0xB1, 0x00, 0x00, {}, want};
      Bytes off{uint8_t(offset >> 16), uint8_t(offset >> 8), uint8_t(offset)};
      // The offset uses the fewest bytes: 0x8000 is sent as 80 00 inside tag 54.
      if (off[0] == 0) off.erase(off.begin());
      cmd.data = makeTlv(0x54, off);
      // The reply comes wrapped in tag 53 with up to 4 header bytes, so Ne is raised by 4, within
      // the APDU maximum.
      cmd.ne = std::min<uint32_t>(want + 4, extended_ ? 65536 : 256);
    } else {
      cmd = CommandApdu{0x00, 0xB0, uint8_t(offset >> 8), uint8_t(offset), {}, want};
    }
    auto rsp = send(cmd);
    if (!rsp) {
      // Only statuses that name a length or end-of-file problem are retried, at most four times.
      if (!recoverableBareStatus(rsp.error()) || ++refusals > 4) return rsp.error();
      // The chip closed the session over the length asked: ask for less in a new session.
      uint16_t sw = rsp.error().sw;
      // 6Cxx names the length the chip will give: 6C80 sets the chunk to 128. 6700 falls back from
      // extended to short chunks, or halves a short chunk down to no less than 16.
      if ((sw >> 8) == 0x6C && (sw & 0xFF)) chunk = sw & 0xFF;
      else if (sw == 0x6700) { chunk = extended_ ? options_.shortChunk : std::max<uint32_t>(16, chunk / 2); extended_ = false; }
      else if ((sw == 0x6B00 || sw == 0x6282) && total == 0 && out.empty()) break;  // an empty file
      else if (sw != 0x6282) return Error{ErrorKind::BadResponse, "READ BINARY of " + fileName(fid) + " refused (status " + swHex(sw) + ")", sw};
      // The bare status ended the session, so the file is selected again, which sets up a new
      // session, before the loop retries the same offset.
      if (auto s = selectFile(fid); !s) return s;
      continue;
    }
    uint16_t sw = rsp->sw;
    // The same length statuses inside a valid reply keep the session; up to eight refusals are
    // tolerated, and halving stops at 16 bytes.
    if (sw == 0x6700) {
      if (++refusals > 8 || chunk <= 16) return Error{ErrorKind::BadResponse, "chip refuses every read length", sw};
      chunk = extended_ ? options_.shortChunk : std::max<uint32_t>(16, chunk / 2);
      extended_ = false;
      continue;
    }
    if ((sw >> 8) == 0x6C) {
      if (++refusals > 8) return Error{ErrorKind::BadResponse, "chip refuses every read length", sw};
      // 6C00 has no length byte, so the short maximum of 256 is asked for.
      chunk = (sw & 0xFF) ? (sw & 0xFF) : 256;
      continue;
    }
    // 6B00 before any header has been read means even offset 0 is past the end, so the file is
    // empty.
    if (sw == 0x6B00 && total == 0) break;
    if (sw != 0x9000 && sw != 0x6282)
      return Error{ErrorKind::BadResponse, "READ BINARY of " + fileName(fid) + " refused (status " + swHex(sw) + ")", sw};
    ByteView data = rsp->data;
    // With the odd instruction, the file content is the value of a 53 object.
    if (oddIns) {
      auto wrapped = parseSingleTlv(data);
      if (!wrapped || wrapped->tag != 0x53) return Error{ErrorKind::BadResponse, "odd READ BINARY answer without its data object"};
      data = wrapped->value;
    }
    if (data.empty()) {
      if (total == 0) break;
      return Error{ErrorKind::BadResponse, fileName(fid) + " ends before its stated length"};
    }
    ++report.chunks;
    out.insert(out.end(), data.begin(), data.end());
    wipe(rsp->data);
    // Chunks are collected until a TLV header parses. total is then the header plus the value
    // length, so a 4-byte header stating 500 value bytes gives 504.
    if (total == 0) {
      auto h = parseTlvHeader(out);
      if (!h) {
        // Under 8 bytes, and without an end-of-file status, the header may just be incomplete, so
        // another read follows.
        if (out.size() >= 8 || sw == 0x6282) return Error{ErrorKind::BadData, fileName(fid) + " does not start with a TLV header"};
        continue;
      }
      total = h->headerLength + h->valueLength;
      if (total > 1 << 24) return Error{ErrorKind::BadData, fileName(fid) + " states a length over 16 MB"};
      // Bytes past the stated length are dropped.
      if (out.size() > total) out.resize(total);
    }
    if (options_.progress) options_.progress(report.name, out.size(), total);
    // 6282 flags the end of the file; if fewer than total bytes have arrived, the file is cut
    // short.
    if (sw == 0x6282 && out.size() < total) return Error{ErrorKind::BadResponse, fileName(fid) + " ends before its stated length"};
  }
  return {};
}

// out and total survive each call to readFileFrom, so after a reconnect the next SELECT rebuilds
// the session and reading resumes at out.size().
Result<Bytes> ChipReader::readFileResumable(uint16_t fid, FileReport& report) {
  Bytes out;
  size_t total = 0;
  auto start = Clock::now();
  for (;;) {
    auto s = readFileFrom(fid, out, total, report);
    report.elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    if (s) break;
    // Errors other than a lost link, or a lost link with no resumes left, end the file; the
    // partial data are wiped before returning.
    if (!linkLost(s.error()) || resumesLeft_ <= 0) {
      size_t reached = out.size();
      wipe(out);
      return linkLost(s.error()) ? inFile(s.error(), report.name, reached) : s.error();
    }
    // resumesLeft_ is shared by every file of one read().
    --resumesLeft_;
    ++report.resumes;
    EKYC_LOG(Info) << "chip: link lost at byte " << out.size() << " of " << report.name << "; bringing the card back";
    // The old session cannot survive a reconnect; dropping it makes send() call establish() again.
    sm_.reset();
    if (auto rc = link_.reconnect(); !rc) {
      size_t reached = out.size();
      wipe(out);
      return inFile(rc.error(), report.name, reached);
    }
    // The session is set up again by the next SELECT.
  }
  report.present = true;
  report.size = out.size();
  EKYC_LOG(Debug) << "chip: " << report.name << " read, " << out.size() << " bytes in " << report.chunks << " chunks";
  return out;
}

void ChipReader::probeCardAccess(ChipContents& contents) {
  // EF.CardAccess sits in the master file, readable without a session, and
  // is present when the chip offers PACE.  It is selected directly: some
  // cards refuse SELECT of the master file itself.
  CommandApdu select{0x00, 0xA4, 0x02, 0x0C, {0x01, 0x1C}, std::nullopt};
  // Sent with plain encode() and no session; any failure just leaves paceOffered false.
  auto raw = link_.transceive(select.encode());
  if (!raw) return;
  auto rsp = ResponseApdu::parse(*raw);
  if (!rsp || !rsp->ok()) return;
  CommandApdu read{0x00, 0xB0, 0x00, 0x00, {}, 256};
  raw = link_.transceive(read.encode());
  if (!raw) return;
  rsp = ResponseApdu::parse(*raw);
  // Any data read shows the file exists; the content itself is not kept.
  if (!rsp || (rsp->sw != 0x9000 && rsp->sw != 0x6282) || rsp->data.empty()) return;
  contents.paceOffered = true;
  contents.notes.push_back("the chip offers PACE; basic access control is used");
}

Result<ChipContents> ChipReader::read(const MrzKey& key) {
  // The key is held only for this read; the Cleanup below clears it and the session on every
  // return path.
  key_ = key;
  resumesLeft_ = options_.maxResumes;
  // Extended reads need both the option and a link that carries them; readFileFrom may turn this
  // off.
  extended_ = options_.allowExtendedLength && link_.extendedLength();
  ChipContents contents;
  struct Cleanup {
    ChipReader* r;
    ~Cleanup() { r->sm_.reset(); r->key_.reset(); }
  } cleanup{this};

  // The probe runs before basic access control, while no session is active.
  probeCardAccess(contents);
  for (;;) {
    auto s = establish();
    if (s) break;
    // Only a lost link is retried, and each retry spends one resume from the same budget the files
    // use.
    if (!linkLost(s.error()) || resumesLeft_-- <= 0) return s.error();
    if (auto rc = link_.reconnect(); !rc) return rc.error();
  }

  // Each file gets a FileReport in contents.files, whether or not it was read.
  auto readOne = [&](uint16_t fid, bool required) -> Result<Bytes> {
    FileReport report;
    report.fid = fid;
    report.name = fileName(fid);
    auto bytes = readFileResumable(fid, report);
    if (!bytes) report.error = bytes.error().message;
    contents.files.push_back(report);
    if (!bytes && !required && bytes.error().kind != ErrorKind::FileNotFound) {
      EKYC_LOG(Warning) << "chip: " << report.name << " not read: " << errorKindName(bytes.error().kind);
    }
    return bytes;
  };

  auto com = readOne(kFidCom, true);
  if (!com) return com.error();
  contents.com = std::move(*com);
  auto comInfo = parseCom(contents.com);
  if (!comInfo) return Error{ErrorKind::BadData, "EF.COM: " + comInfo.error().message};
  contents.listedDataGroups = comInfo->dataGroups;
  auto listed = [&](int dg) {
    return std::find(contents.listedDataGroups.begin(), contents.listedDataGroups.end(), dg) != contents.listedDataGroups.end();
  };
  if (listed(3)) contents.notes.push_back("DG3 (fingerprints) is listed; it needs extended access control and is not read");
  if (listed(14)) contents.notes.push_back("DG14 is listed: the chip supports chip authentication");
  if (listed(15)) contents.notes.push_back("DG15 is listed: the chip supports active authentication");

  // EF.SOD is optional. If it is absent or malformed, the read goes on without passive
  // authentication; other failures abort.
  auto sod = readOne(kFidSod, false);
  if (sod) contents.sod = std::move(*sod);
  else if (sod.error().kind != ErrorKind::FileNotFound && sod.error().kind != ErrorKind::BadData &&
           sod.error().kind != ErrorKind::BadResponse)
    return sod.error();  // link, session or MAC failures end the read
  if (!sod) contents.notes.push_back("EF.SOD could not be read; passive authentication is not possible");
  else if (contents.sod.empty()) contents.notes.push_back("EF.SOD is empty; passive authentication is not possible");

  for (int dg : options_.dataGroups) {
    // Groups not listed in EF.COM are never requested, and DG3 is skipped even when asked for.
    if (dg == 3 || !listed(dg)) continue;
    auto bytes = readOne(dataGroupFid(dg), dg == 1);
    if (bytes) {
      contents.dataGroups[dg] = std::move(*bytes);
      continue;
    }
    const Error& e = bytes.error();
    // DG1 is required, and these error kinds end the whole read; any other failure only marks the
    // group as missing.
    if (dg == 1 || e.kind == ErrorKind::AccessDenied || e.kind == ErrorKind::ReaderGone || e.kind == ErrorKind::BadMac ||
        linkLost(e) || e.kind == ErrorKind::SessionEnded)
      return e;
    // The rest of the card is still worth having, but the read is not whole.
    contents.missingDataGroups.push_back(dg);
    contents.notes.push_back(fileName(dataGroupFid(dg)) + " is listed but could not be read (" + e.message + ")");
  }
  return contents;
}

}  // namespace ekyc::chip
