#include "card_capture_fixture.h"

#include <QSignalSpy>

#include "card_cameras.h"

namespace ekyc::testing {

void CardCaptureTest::SetUp() {
  PageTest::SetUp();
  services().settings().demoModelDirectory = QStringLiteral(EKYC_DEMO_MODEL_DIR);
  cameras_ = dynamic_cast<platform::SimulatedCameraService*>(&services().cameras());
  ASSERT_NE(cameras_, nullptr);
}

void CardCaptureTest::pageReady() {
  settle();
  clock_->runDue();  // the camera answers on the clock
  settle();
  ASSERT_NE(capturePage(), nullptr);
  ASSERT_TRUE(waitUntil([&] { return capturePage()->isEngineReady(); }));
  clock_->advance(40);  // a first frame
  settle();
}

void CardCaptureTest::show(ekyc_sdk::CardValidationClass c) {
  ASSERT_TRUE(screens::showCardToPage(services(), *capturePage(), c)) << "the page's camera is not simulated";
  clock_->advance(40);
  settle();
}

void CardCaptureTest::press() {
  QSignalSpy shown(capturePage(), &CardCapturePage::verdictShown);
  tapItem(QStringLiteral("captureButton"));
  // A still picture (iOS) is answered on the clock; the check comes back on the loop.
  ASSERT_TRUE(waitUntil([&] {
    clock_->runDue();
    return shown.count() > 0;
  })) << "no verdict";
  settle();
}

QString CardCaptureTest::errorText() { return textOf(need(QStringLiteral("errorText"))); }

}  // namespace ekyc::testing
