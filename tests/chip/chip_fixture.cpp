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

LogCapture::LogCapture() : previous_(ekyc::log::minLevel()) {
  ekyc::log::setMinLevel(ekyc::log::Level::Debug);
  ekyc::log::setSink([this](ekyc::log::Level, std::string_view line) {
    std::lock_guard lock(mutex_);
    text_.append(line).push_back('\n');
  });
}

LogCapture::~LogCapture() {
  ekyc::log::setSink({});
  ekyc::log::setMinLevel(previous_);
}

std::string LogCapture::text() const {
  std::lock_guard lock(mutex_);
  return text_;
}

}  // namespace chiptest
