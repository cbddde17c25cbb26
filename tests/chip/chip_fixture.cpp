/*
 * Builds the test PKIs and the sample card once each, makes scratch folders, runs the command-line
 * tool and captures log output for assertions. The heavy fixtures are function-local statics, so
 * the first caller pays for building them and later calls share the same objects. sampleCard()
 * builds goodPki() first through its own initializer. runCli keeps the tool's stderr in a TempDir
 * of its own, and LogCapture swaps the global log sink and level for as long as it lives.
 */
#include "chip_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace chiptest {

using namespace ekyc::chip;

const sim::TestPki& goodPki() {
  static const sim::TestPki pki = sim::makeTestPki("Test Good");
  return pki;
}

const sim::TestPki& foreignPki() {
  static const sim::TestPki pki = sim::makeTestPki("Test Foreign");
  return pki;
}

const sim::SampleCard& sampleCard() {
  static const sim::SampleCard card = sim::makeSampleCard(goodPki());
  return card;
}

TempDir::TempDir() {
  static int counter = 0;
  // The process id and a counter kept for the whole process keep folders from separate test
  // processes, and from successive TempDirs, apart.
  path_ = std::filesystem::temp_directory_path() / ("ekyc-chip-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The error_code overload keeps remove_all from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, const std::string& data) const {
  std::ofstream(path_ / name, std::ios::binary) << data;
}

CliRun runCli(const std::string& args, const std::string& env) {
  CliRun r;
  TempDir dir;
  auto errFile = dir.path() / "stderr";
  // Standard error goes to a file so that the pipe carries only standard output.
  std::string cmd = env + (env.empty() ? "" : " ") + EKYC_CHIP_CLI + " " + args + " 2>" + errFile.string();
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  // A run that did not exit normally, for example one ended by a signal, gets status -1.
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  std::stringstream err;
  // The file is read after pclose, once the tool has finished writing it.
  err << std::ifstream(errFile).rdbuf();
  r.err = err.str();
  return r;
}

LogCapture::LogCapture() : previous_(ekyc_sdk::log::minLevel()) {
  // The level in force before is kept in previous_ for the destructor to restore.
  ekyc_sdk::log::setMinLevel(ekyc_sdk::log::Level::Debug);
  ekyc_sdk::log::setSink([this](ekyc_sdk::log::Level, std::string_view line) {
    std::lock_guard lock(mutex_);
    text_.append(line).push_back('\n');
  });
}

LogCapture::~LogCapture() {
  // The sink is cleared first, because it captures this and must not be called once the object is
  // gone.
  ekyc_sdk::log::setSink({});
  ekyc_sdk::log::setMinLevel(previous_);
}

std::string LogCapture::text() const {
  std::lock_guard lock(mutex_);
  return text_;
}

}  // namespace chiptest
