#pragma once
// Shared material of the chip tests: the invented sample card signed by a
// test PKI, built once, and a log sink that keeps every line.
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
