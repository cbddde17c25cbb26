// The ekyc-chip tool on the simulated card: the JSON it prints, the face it
// writes, and its exit status and message when the MRZ is wrong.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "chip_fixture.h"
#include "ekyc_chip/lds.h"

using chiptest::CliRun;
using chiptest::TempDir;

namespace {

// Runs the tool with no extra environment.
CliRun run(const std::string& args) { return chiptest::runCli(args); }

}  // namespace

TEST(ChipCli, ReadsTheSimulatedCardAndWritesItsFace) {
  TempDir dir;
  std::string face = (dir.path() / "face.jpg").string();
  // The MRZ fields match the simulated card, so access control succeeds; --face names the file the
  // face picture is written to.
  CliRun r = run("read --simulated --mrz 099012345,990101,390101 --face " + face);
  ASSERT_EQ(r.status, 0) << r.out;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["dg1"]["document_number"], "099012345");
  EXPECT_EQ(j["dg13"]["full_name"], "TRẦN THỊ MẪU");
  EXPECT_EQ(j["dg13"]["other_items"][0]["index"], 16);
  // No --csca was given, so passive authentication reports that no trust store exists rather than
  // a failure.
  EXPECT_EQ(j["passive_authentication"]["state"], "no_trust_store_configured");
  EXPECT_EQ(j["files"].size(), 5u);
  EXPECT_TRUE(j["face"]["decodable"].get<bool>());

  std::ifstream in(face, std::ios::binary);
  // The written file is read back whole and decoded on its own, and its width must match what the
  // JSON reported.
  ekyc::chip::Bytes picture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto decoded = ekyc::chip::decodeFaceImage(ekyc::chip::ImageFormat::Jpeg, picture);
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  EXPECT_EQ(decoded->width, j["face"]["width"].get<int>());
}

TEST(ChipCli, VerifiesAgainstTheCscaItWroteInAnotherRun) {
  TempDir dir;
  // The CSCA is written by one process and loaded by another, so the test passes only if separate
  // runs of the tool use the same simulated signing chain.
  ASSERT_EQ(run("sim-csca --out " + (dir.path() / "csca").string()).status, 0);
  CliRun r = run("read --simulated --mrz 099012345,990101,390101 --csca " + (dir.path() / "csca").string());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(nlohmann::json::parse(r.out)["passive_authentication"]["state"], "verified");
}

TEST(ChipCli, ClearErrors) {
  struct Case {
    const char* args;
    int status;
    const char* kind;
  };
  // Status 1 with a JSON error kind on stdout is a read that failed; status 2, with stdout
  // unchecked, is a missing MRZ, a reader named together with --simulated, an unknown command or a
  // bad serve-vpcd option. The first row changes only the document number, so the MRZ parses but
  // the chip refuses it.
  const Case cases[] = {
      {"read --simulated --mrz 099012346,990101,390101", 1, "access_denied"},
      {"read --simulated --mrz 099012345,991301,390101", 1, "invalid_mrz"},
      {"read --simulated --mrz 099012345,990101,390101 --csca /nonexistent/csca", 1, "trust_store"},
      {"read --simulated", 2, nullptr},
      {"read --simulated --reader X --mrz 099012345,990101,390101", 2, nullptr},
      {"frobnicate", 2, nullptr},
      {"serve-vpcd --leave-at DG9", 2, nullptr},
      {"serve-vpcd --leave-at DG2:999999", 2, nullptr},
      {"serve-vpcd --back-after nan", 2, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    CliRun r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    if (c.kind) {
      // Parsing stdout as JSON also fails the test when a refused read prints anything other than
      // JSON.
      EXPECT_EQ(nlohmann::json::parse(r.out)["error"]["kind"], c.kind);
    }
  }
}
