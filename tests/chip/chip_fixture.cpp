#include "chip_fixture.h"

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

LogCapture::LogCapture() : previous_(ekyc_sdk::log::minLevel()) {
  ekyc_sdk::log::setMinLevel(ekyc_sdk::log::Level::Debug);
  ekyc_sdk::log::setSink([this](ekyc_sdk::log::Level, std::string_view line) {
    std::lock_guard lock(mutex_);
    text_.append(line).push_back('\n');
  });
}

LogCapture::~LogCapture() {
  ekyc_sdk::log::setSink({});
  ekyc_sdk::log::setMinLevel(previous_);
}

std::string LogCapture::text() const {
  std::lock_guard lock(mutex_);
  return text_;
}

}  // namespace chiptest
