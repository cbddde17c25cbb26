// `ekyc-check match`: two pictures, or the pairs of a CSV file (header,
// file_x,file_y first, more columns ignored, paths relative to the file's
// folder), one JSON line per pair, "error" when a side cannot be used, no
// progress bar unless stderr is a terminal, exit status 0 only when every
// pair was scored.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ai_service/detector.h"
#include "ai_service/face_embedder.h"
#include "testing/test_support.h"

namespace ekyc_sdk {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// status stays -1 when the tool did not exit normally. lines holds one parsed value per stdout
// line.
struct ToolRun {
  int status = -1;
  std::vector<json> lines;
  std::string stdoutText, stderrText;
};

// Single quotes keep a path with spaces as one shell word.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

std::string readText(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// This runs the tool through the shell with --quiet, stdin from /dev/null, and stdout and stderr
// redirected to files in dir. The > redirections truncate the files, so each run in the same dir
// replaces the previous output.
ToolRun check(const std::string& args, const test::TempDir& dir) {
  const fs::path out = dir.path() / "stdout.txt", err = dir.path() / "stderr.txt";
  const std::string command = quoted(EKYC_CHECK_BINARY) + " match --quiet " + args + " >" + quoted(out.string()) +
                              " 2>" + quoted(err.string()) + " </dev/null";
  ToolRun r;
  const int raw = std::system(command.c_str());
  // std::system returns a wait status, and only a normal exit yields an exit code. A signal leaves
  // -1.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.stdoutText = readText(out);
  r.stderrText = readText(err);
  std::istringstream lines(r.stdoutText);
  // Parsing without exceptions turns a non-JSON line into a discarded value, which the callers'
  // is_object check then rejects.
  for (std::string line; std::getline(lines, line);) r.lines.push_back(json::parse(line, nullptr, false));
  return r;
}

// The models and faces, or a skip; the models are passed by file so that the
// tool does not depend on where the test found them.
#define REQUIRE_CHECK_INPUTS()                                                                         \
  EKYC_REQUIRE_SHARED(detectionModel, Detector::kModelAsset);                                        \
  EKYC_REQUIRE_SHARED(embeddingModel, FaceEmbedder::kModelAsset);                                    \
  EKYC_REQUIRE_SHARED(facesReadme, "faces/README.md");                                               \
  const fs::path faces = facesReadme.parent_path();                                                  \
  const std::string models =                                                                         \
      " --face-model " + quoted(detectionModel.string()) + " --embedding-model " + quoted(embeddingModel.string())

// The CSV uses CRLF endings, a quoted path, a quoted third column containing a comma, and a blank
// line. The blank line yields no pair, so there are four lines. Two pairs fail: one picture has
// two faces and one file is missing. So the exit status is 1, and those lines have no score,
// same_person false, and an error naming the file.
TEST(CheckMatch, PairsFileGivesOneLinePerPair) {
  REQUIRE_CHECK_INPUTS();
  test::TempDir dir;
  // Paths relative to the CSV's folder, which is not the working folder.
  const fs::path csvDir = dir.path() / "lists";
  fs::create_directories(csvDir);
  // The path from the CSV's folder to the faces folder, because the tool resolves names relative
  // to the CSV and not the working folder.
  const std::string rel = fs::relative(faces, csvDir).string() + "/";
  std::ofstream(csvDir / "pairs.csv") << "file_x,file_y,note\r\n"
                                      << rel << "person_a_1.jpg," << rel << "person_a_2.jpg,same\r\n"
                                      << "\"" << rel << "person_b_1.jpg\"," << rel << "person_c_1.jpg,\"two, words\"\r\n"
                                      << rel << "person_d_1.jpg," << rel << "two_people.jpg,ambiguous\r\n"
                                      << "\r\n"
                                      << rel << "person_d_2.jpg," << rel << "no_such_picture.jpg,missing\r\n";
  const ToolRun r = check("--pairs " + quoted((csvDir / "pairs.csv").string()) + models, dir);
  EXPECT_EQ(r.status, 1) << "two pairs were not scored\n" << r.stderrText;
  ASSERT_EQ(r.lines.size(), 4u) << r.stdoutText;
  const struct {
    const char* y;
    bool scored, same;
    const char* error;  // part of the error, "" when none
  } expected[] = {
      {"person_a_2.jpg", true, true, ""},
      {"person_c_1.jpg", true, false, ""},
      {"two_people.jpg", false, false, "two_people.jpg: more than one face in the picture"},
      {"no_such_picture.jpg", false, false, "no_such_picture.jpg: the picture cannot be read (cannot read"},
  };
  for (std::size_t i = 0; i < r.lines.size(); ++i) {
    SCOPED_TRACE(expected[i].y);
    const json& line = r.lines[i];
    ASSERT_TRUE(line.is_object()) << r.stdoutText;
    // file_y must echo the name exactly as written in the CSV, relative prefix included, not a
    // resolved path.
    EXPECT_EQ(line.at("file_y").get<std::string>(), rel + expected[i].y) << "the file as written in the CSV";
    EXPECT_TRUE(line.at("file_x").is_string());
    EXPECT_EQ(line.at("score").is_number(), expected[i].scored);
    EXPECT_EQ(line.at("same_person").get<bool>(), expected[i].same);
    if (*expected[i].error) {
      EXPECT_NE(line.at("error").get<std::string>().find(expected[i].error), std::string::npos) << line.dump();
    } else {
      EXPECT_FALSE(line.contains("error")) << line.dump();
    }
  }
  // stderr is a file here, so no carriage returns may appear there, such as a redrawn progress
  // line would use.
  EXPECT_EQ(r.stderrText.find('\r'), std::string::npos) << "no progress bar when stderr is not a terminal";
}

// With one pair that is scored, the exit status is 0. The second run compares the score JSON
// values exactly: the threshold changes only same_person.
TEST(CheckMatch, TwoPicturesAllScoredExitsZero) {
  REQUIRE_CHECK_INPUTS();
  test::TempDir dir;
  const ToolRun same = check(quoted((faces / "person_b_1.jpg").string()) + " " +
                         quoted((faces / "person_b_2.jpg").string()) + models, dir);
  EXPECT_EQ(same.status, 0) << same.stderrText;
  ASSERT_EQ(same.lines.size(), 1u);
  EXPECT_TRUE(same.lines[0].at("same_person").get<bool>());
  EXPECT_GT(same.lines[0].at("score").get<double>(), 0.0);

  // A higher threshold turns the verdict, not the score.
  const ToolRun strict = check(quoted((faces / "person_b_1.jpg").string()) + " " +
                           quoted((faces / "person_b_2.jpg").string()) + models + " --threshold 0.999", dir);
  ASSERT_EQ(strict.lines.size(), 1u);
  EXPECT_FALSE(strict.lines[0].at("same_person").get<bool>());
  EXPECT_EQ(strict.lines[0].at("score"), same.lines[0].at("score"));
}

// No model options are passed; each case expects exit status 2, no output lines, and the message
// on stderr. ":2:" marks the second line of the file as the one lacking a second name.
TEST(CheckMatch, RefusesAPairsFileWithoutItsHeader) {
  test::TempDir dir;
  const struct {
    const char* name;
    const char* text;
    const char* error;
  } cases[] = {
      {"other_columns", "a,b\nx.jpg,y.jpg\n", "the header must start with file_x,file_y"},
      {"columns_swapped", "file_y,file_x\nx.jpg,y.jpg\n", "the header must start with file_x,file_y"},
      {"empty", "", "no header line"},
      {"one_name", "file_x,file_y\nx.jpg\n", ":2: needs two file names"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case overwrites the same pairs.csv before running.
    std::ofstream(dir.path() / "pairs.csv") << c.text;
    const ToolRun r = check("--pairs " + quoted((dir.path() / "pairs.csv").string()), dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_NE(r.stderrText.find(c.error), std::string::npos) << r.stderrText;
  }
  // A pairs file that does not exist is also refused with status 2.
  const ToolRun r = check("--pairs " + quoted((dir.path() / "absent.csv").string()), dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.stderrText.find("cannot read"), std::string::npos) << r.stderrText;
}

}  // namespace
}  // namespace ekyc_sdk
