#pragma once
// Shared material of the chip tests: the invented sample card signed by a
// test PKI, built once, a log sink that keeps every line, and a runner of
// the command-line tool.
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "common/log.h"
#include "ekyc_chip/sim/sample_card.h"
#include "ekyc_chip/sim/test_pki.h"

namespace chiptest {

const ekyc::chip::sim::TestPki& goodPki();
const ekyc::chip::sim::TestPki& foreignPki();
// The sample card (15 KB JPEG face) signed by goodPki().
const ekyc::chip::sim::SampleCard& sampleCard();

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  void write(const std::string& name, const std::string& data) const;

private:
  std::filesystem::path path_;
};

// One run of the ekyc-chip tool: exit status, stdout, stderr.
struct CliRun {
  int status = -1;
  std::string out, err;
};
// Runs `ekyc-chip ARGS` through the shell, with ENV (NAME=value ...) before it.
CliRun runCli(const std::string& args, const std::string& env = {});

// Captures every log line at every level while alive.
class LogCapture {
public:
  LogCapture();
  ~LogCapture();
  std::string text() const;

private:
  mutable std::mutex mutex_;
  std::string text_;
  ekyc_sdk::log::Level previous_;
};

}  // namespace chiptest
