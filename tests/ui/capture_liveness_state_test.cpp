// The partner face capture's state object: its start state, clearData, and
// which signals its setters send.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "capture/capture_liveness_notifier.h"
#include "shell/state_registry.h"
#include "test_services.h"
#include "ui_fixture.h"

namespace ekyc::testing {
namespace {

using State = CaptureLivenessNotifier;

TEST(CaptureLivenessNotifier, StartsWaitingForAFaceAndNotifiesOnlyChangedProperties) {
  testApp();
  TestServices services;
  State& s = services->states().get<State>();
  EXPECT_EQ(s.captureButtonState(), State::kWaitingForFace);
  EXPECT_TRUE(s.livenessMessage().isEmpty());
  EXPECT_FALSE(s.hasCaptureLivenessImage());

  QSignalSpy changed(&s, &State::changed);
  QSignalSpy stateChanged(&s, &State::captureButtonStateChanged);
  QSignalSpy messageChanged(&s, &State::livenessMessageChanged);
  QSignalSpy imageChanged(&s, &State::captureLivenessImageChanged);
  s.setSaptureButtonState(State::kFaceValid);
  s.setLivenessMessage(QStringLiteral("Vui lòng ấn nút quay"));
  s.setSaptureButtonState(State::kFaceValid);  // same value: listeners still hear of it
  EXPECT_EQ(changed.count(), 3);
  EXPECT_EQ(stateChanged.count(), 1);
  EXPECT_EQ(messageChanged.count(), 1);

  // The recording start only notifies.
  s.setIsCapturedLivenessImage(true);
  EXPECT_EQ(changed.count(), 4);
  EXPECT_FALSE(s.isCapturedLivenessImage());

  QImage face(8, 8, QImage::Format_RGB32);
  face.fill(Qt::gray);
  s.setCaptureLivenessImage(face);
  s.setCaptureLivenessImage(face);
  EXPECT_TRUE(s.hasCaptureLivenessImage());
  EXPECT_EQ(imageChanged.count(), 1);

  // clearData: back to waiting with no text; the face image stays until the next one.
  s.clearData();
  EXPECT_EQ(s.captureButtonState(), State::kWaitingForFace);
  EXPECT_TRUE(s.livenessMessage().isEmpty());
  EXPECT_TRUE(s.hasCaptureLivenessImage());
  EXPECT_EQ(stateChanged.count(), 2);
  EXPECT_EQ(messageChanged.count(), 2);
}

}  // namespace
}  // namespace ekyc::testing
