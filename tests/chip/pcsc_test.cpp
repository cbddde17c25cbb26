// The desktop reader layer: what it makes of PC/SC's return codes (an
// unplugged reader, a card pulled away or a stopped service each give their
// own kind), and the tool reading the simulated card through pcscd.
#include <gtest/gtest.h>

#include <pcsclite.h>
#include <winscard.h>

#include <iostream>
#include <nlohmann/json.hpp>

#include "ekyc_chip/pcsc/pcsc_reader.h"
#include "pcsc_testbed.h"

using namespace ekyc::chip;

TEST(Pcsc, ReturnCodesBecomeTypedErrors) {
  struct Case {
    LONG code;
    ErrorKind kind;
  };
  const Case cases[] = {
      {SCARD_E_NO_SERVICE, ErrorKind::ServiceUnavailable},
      {SCARD_E_SERVICE_STOPPED, ErrorKind::ServiceUnavailable},
      {SCARD_E_NO_READERS_AVAILABLE, ErrorKind::NoReader},
      {SCARD_E_UNKNOWN_READER, ErrorKind::NoReader},
      {SCARD_E_READER_UNAVAILABLE, ErrorKind::ReaderGone},
      {SCARD_W_REMOVED_CARD, ErrorKind::TagLost},
      {SCARD_E_NO_SMARTCARD, ErrorKind::TagLost},
      {SCARD_W_RESET_CARD, ErrorKind::TagLost},
      {SCARD_E_TIMEOUT, ErrorKind::Timeout},
      {SCARD_E_PROTO_MISMATCH, ErrorKind::Unsupported},
      {SCARD_F_INTERNAL_ERROR, ErrorKind::BadResponse},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pcsc_stringify_error(c.code));
    Error e = pcsc::errorFromPcsc(c.code, "exchanging with the card");
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.message.rfind("exchanging with the card: ", 0), 0u);
  }
}

// The tool through a real PC/SC stack: pcscd with the vpcd reader driver and
// the simulated card of `ekyc-chip serve-vpcd`, each test with a stack of its
// own.  Waits are generous and nothing is timed: the machine may be loaded.
namespace {

using chiptest::CliRun;
using chiptest::PcscTestbed;

// The options of `ekyc-chip serve-vpcd` for the card on the reader.
using Card = std::vector<std::string>;

constexpr const char* kMrz = "099012345,990101,390101";

std::string readOn(const std::string& reader = PcscTestbed::kReader) { return "read --quiet --reader '" + reader + "' "; }

nlohmann::json parsed(const CliRun& r) {
  auto j = nlohmann::json::parse(r.out, nullptr, false);
  return j.is_discarded() ? nlohmann::json::object() : j;
}

const nlohmann::json& fileReport(const nlohmann::json& j, const std::string& name) {
  static const nlohmann::json none = nlohmann::json::object();
  for (const auto& f : j["files"])
    if (f["name"] == name) return f;
  return none;
}

class PcscStack : public ::testing::Test {
protected:
  void SetUp() override {
    if (auto why = PcscTestbed::unavailable(); !why.empty()) GTEST_SKIP() << "PC/SC stack tests skipped: " << why;
    ASSERT_EQ(chiptest::runCli("sim-csca --out " + csca_.path().string()).status, 0);
  }
  // The read of the sample card, verified against its test CSCA.
  std::string readArgs(const std::string& mrz = kMrz) const {
    return "--mrz " + mrz + " --csca " + csca_.path().string() + " --face " + (csca_.path() / "face.jpg").string();
  }

  chiptest::TempDir csca_;
};

}  // namespace

TEST_F(PcscStack, ReadsTheCardWholeWithShortAndExtendedApdus) {
  PcscTestbed bed(Card{"--extended-length"});
  ASSERT_EQ(bed.problem(), "");
  for (const char* extended : {"", " --extended-length"}) {
    SCOPED_TRACE(extended);
    CliRun r = bed.cli(readOn() + readArgs() + " --wait 30" + extended);
    ASSERT_EQ(r.status, 0) << r.out << r.err << bed.logs();
    auto j = parsed(r);
    EXPECT_TRUE(j["complete"].get<bool>());
    EXPECT_EQ(j["dg1"]["document_number"], "099012345");
    EXPECT_EQ(j["passive_authentication"]["state"], "verified") << j["passive_authentication"];
    EXPECT_EQ(j["passive_authentication"]["covered_data_groups"], nlohmann::json({"DG1", "DG2", "DG13"}));
    EXPECT_TRUE(j["face"]["decodable"].get<bool>());
    EXPECT_EQ(fileReport(j, "DG2")["resumes"], 0);
    // 15 KB of face: 4096-byte chunks when extended length is used, 223-byte ones otherwise.
    if (*extended) {
      EXPECT_LT(fileReport(j, "DG2")["chunks"].get<int>(), 10);
    } else {
      EXPECT_GT(fileReport(j, "DG2")["chunks"].get<int>(), 60);
    }
    std::cout << "[ read through pcscd" << extended << ": " << j["total_ms"] << " ms ]\n";
  }
}

TEST_F(PcscStack, RefusesAWrongKeyAndAnUnknownReader) {
  PcscTestbed bed(Card{});
  ASSERT_EQ(bed.problem(), "");
  CliRun wrongKey = bed.cli(readOn() + readArgs("099012346,990101,390101") + " --wait 30");
  EXPECT_EQ(wrongKey.status, 1) << wrongKey.out << bed.logs();
  EXPECT_EQ(parsed(wrongKey)["error"]["kind"], "access_denied");
  EXPECT_EQ(parsed(wrongKey)["error"]["hint"], "access denied: check the document number and dates");
  EXPECT_EQ(parsed(wrongKey)["error"]["status"], "6300");

  CliRun unknown = bed.cli(readOn("Desk Reader 07") + readArgs() + " --wait 30");
  EXPECT_EQ(unknown.status, 1) << unknown.out;
  EXPECT_EQ(parsed(unknown)["error"]["kind"], "no_reader");
  EXPECT_NE(parsed(unknown)["error"]["message"].get<std::string>().find("Desk Reader 07"), std::string::npos);
}

TEST_F(PcscStack, CardTakenAwayMidDg2AndBackResumesAndVerifies) {
  PcscTestbed bed(Card{"--leave-at", "DG2", "--back-after", "0.3"});
  ASSERT_EQ(bed.problem(), "");
  CliRun r = bed.cli(readOn() + readArgs() + " --wait 30");
  ASSERT_EQ(r.status, 0) << r.out << r.err << bed.logs();
  auto j = parsed(r);
  EXPECT_TRUE(j["complete"].get<bool>());
  EXPECT_EQ(fileReport(j, "DG2")["resumes"], 1);
  EXPECT_EQ(j["passive_authentication"]["state"], "verified") << j["passive_authentication"];
  EXPECT_EQ(j["passive_authentication"]["data_group_hashes"]["DG2"], true);
  EXPECT_TRUE(j["face"]["decodable"].get<bool>());
  std::cout << "[ read through pcscd, card away 0.3 s mid-DG2: " << j["total_ms"] << " ms ]\n";
}

TEST_F(PcscStack, CardThatNeverComesBackIsTagLostNamingTheFile) {
  PcscTestbed bed(Card{"--leave-at", "DG2"});
  ASSERT_EQ(bed.problem(), "");
  CliRun r = bed.cli(readOn() + readArgs() + " --wait 5");
  EXPECT_EQ(r.status, 1) << r.out << r.err << bed.logs();
  auto error = parsed(r)["error"];
  EXPECT_EQ(error["kind"], "tag_lost") << r.out;
  EXPECT_NE(error["message"].get<std::string>().find("DG2"), std::string::npos) << error;
}

TEST_F(PcscStack, NoCardOnTheReader) {
  PcscTestbed bed(std::nullopt);
  ASSERT_EQ(bed.problem(), "");
  CliRun r = bed.cli(readOn() + readArgs() + " --wait 1");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_EQ(parsed(r)["error"]["kind"], "no_card");
}
