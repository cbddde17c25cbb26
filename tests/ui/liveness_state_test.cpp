// The face video's state object and the page rules that need no camera:
// notifications, head-movement steps, sound prompts and the countdown gate,
// on a services object with a virtual clock and recording audio players.
#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "bridge/value_qt.h"
#include "fake_host.h"
#include "shell/state_registry.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"
#include "step_three/liveness_recording.h"
#include "test_services.h"
#include "ui_fixture.h"

namespace ekyc::testing {
namespace {

using State = EKycStepThreeLivenessNotifier;

// Builds the path the simulated audio players log, so "no_face.mp3" becomes
// "assets/sounds/no_face.mp3"; every expectation on played() compares against paths in this form.
QString sound(const char* name) { return QStringLiteral("assets/sounds/") + QLatin1String(name); }

// The generic changed signal fires on every setter call, while each per-property signal fires only
// when its value really differs. So a new message plus a repeated kWaiting gives changed 2,
// stateChanged 0 and messageChanged 1.
TEST(LivenessNotifier, StartsWaitingAndNotifiesOnlyChangedProperties) {
  testApp();
  TestServices services;
  State& s = services->states().get<State>();
  EXPECT_EQ(s.captureButtonState(), State::kWaiting);
  EXPECT_TRUE(s.livenessMessage().isEmpty());
  QSignalSpy changed(&s, &State::changed);
  QSignalSpy stateChanged(&s, &State::captureButtonStateChanged);
  QSignalSpy messageChanged(&s, &State::livenessMessageChanged);
  s.setLivenessMessage(QStringLiteral("Thành công"));
  s.setSaptureButtonState(State::kWaiting);  // same value: listeners still hear of it
  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(stateChanged.count(), 0);
  EXPECT_EQ(messageChanged.count(), 1);
  // clearData leaves the state kInactive, not kWaiting, and empties the message; both differ from
  // before, so each per-property count rises by one.
  s.clearData();
  EXPECT_EQ(s.captureButtonState(), State::kInactive);
  EXPECT_TRUE(s.livenessMessage().isEmpty());
  EXPECT_EQ(stateChanged.count(), 1);
  EXPECT_EQ(messageChanged.count(), 2);
}

// Each row is (current step, valid face, head-turn percent) and the step it should lead to.
// Invalid faces keep their step, -50 and 50 themselves move nothing, and step 3 stays 3 whatever
// the turn.
TEST(LivenessGuidance, StepFollowsTheHeadTurnOfValidFaces) {
  // A NaN turn must leave step 1 as it is; every comparison with NaN is false, so no threshold can
  // be crossed.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    int step;
    bool valid;
    double percent;
    int next;
  };
  const Case cases[] = {
      {-1, true, 0, 1},      {-1, true, -60, 2},  {1, true, -60, 2},   {2, true, 70, 3},
      {2, true, 10, 1},      {3, true, -90, 3},   {3, true, 0, 3},     {1, false, -90, 1},
      {-1, false, 80, -1},   {1, true, -50, 1},   {1, true, 50, 1},    {1, true, nan, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "step " << c.step << " valid " << c.valid << " percent " << c.percent);
    EXPECT_EQ(LivenessRecording::nextLivenessStep(c.step, c.valid, c.percent), c.next);
  }
}

// A LivenessRecording built directly on test services, with no page and no camera. The FakeHost
// records what is sent on the channels, and the state is forced to kWaiting, the only state in
// which verdicts are acted on.
class LivenessRulesTest : public ::testing::Test {
protected:
  void SetUp() override {
    testApp();
    host_ = std::make_unique<FakeHost>(services_->channels());
    recording_ = std::make_unique<LivenessRecording>(*services_);
    state().setSaptureButtonState(State::kWaiting);
  }
  State& state() { return services_->states().get<State>(); }
  const QStringList& played() {
    return static_cast<platform::SimulatedAudioPlayerFactory&>(services_->audioPlayers()).log().played;
  }
  // Only the name "VALID" counts as a valid face; any other name is passed on as an invalid
  // verdict carrying that name.
  void verdict(const char* name) { recording_->onFaceLivenessCallback(std::string_view(name) == "VALID", name); }
  // Moves only the virtual clock, so the recording's prompt, throttle and countdown timers fire
  // without any camera frames.
  void wait(int ms) { services_.clock.advance(ms); }

  // Declared first, so it is destroyed last: recording_ and host_ are built from it and go before
  // it.
  TestServices services_;
  std::unique_ptr<FakeHost> host_;
  std::unique_ptr<LivenessRecording> recording_;
};

// Timeline: at 0 NO_FACE plays; at 2000 the same prompt again is dropped; at 4000 MASK plays; at
// 4500 TWO_FACE is dropped while the mask prompt plays; at 6500 NO_FACE plays again, because the
// last prompt was the mask one.
TEST_F(LivenessRulesTest, PromptsAreNotRepeatedAndWaitForTheOneThatPlays) {
  verdict("NO_FACE");
  wait(2000);
  verdict("NO_FACE");  // same prompt as the last: dropped
  wait(2000);
  verdict("MASK");
  wait(500);
  verdict("TWO_FACE");  // the mask prompt still plays: dropped
  wait(2000);
  verdict("NO_FACE");
  EXPECT_EQ(played(), (QStringList{sound("no_face.mp3"), sound("no_mask.mp3"), sound("no_face.mp3")}));
  // Only the uploading prompt interrupts one that plays.
  recording_->openAudio(sound("center.mp3"));
  recording_->openAudio(LivenessRecording::kUploadingSound);
  EXPECT_EQ(played().last(), LivenessRecording::kUploadingSound);
}

// kInactive and kFinished silence both the ordinary prompt and the uploading prompt.
TEST_F(LivenessRulesTest, NoPromptInStatesZeroAndThree) {
  for (int s : {State::kInactive, State::kFinished}) {
    SCOPED_TRACE(s);
    state().setSaptureButtonState(s);
    recording_->openAudio(sound("center.mp3"));
    recording_->openAudio(LivenessRecording::kUploadingSound);
    EXPECT_TRUE(played().isEmpty());
  }
}

// The first VALID moves the state to kCountdown, so the later VALID and MASK are ignored. The
// countdown starts at 3, reads 2 after a second and 0 after three more, then waits in
// kStartingRecording because there is no camera.
TEST_F(LivenessRulesTest, VerdictsAreIgnoredOutsideWaitingAndValidStartsOneCountdown) {
  verdict("VALID");
  EXPECT_EQ(state().captureButtonState(), State::kCountdown);
  EXPECT_EQ(state().livenessMessage(), LivenessRecording::kValidFace);
  verdict("VALID");
  verdict("MASK");
  EXPECT_EQ(state().livenessMessage(), LivenessRecording::kValidFace);
  // One event per verdict acted on, the valid one without data.
  const auto events = host_->callsOn("event");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(bridge::toQString(events[0].argument), QStringLiteral("{\"dataArray\": []}"));
  wait(1000);
  EXPECT_EQ(recording_->countDown(), 2);
  wait(3000);  // 1, 0, then the countdown is over: no camera to record with
  EXPECT_EQ(recording_->countDown(), 0);
  EXPECT_EQ(state().captureButtonState(), State::kStartingRecording);
  wait(3000);
  EXPECT_EQ(state().captureButtonState(), State::kStartingRecording);
}

// Text changes are throttled: COVER at 500 ms after MASK is held back, while COVER at 1100 ms is
// shown.
TEST_F(LivenessRulesTest, VerdictTextsPassTheMessageThrottle) {
  verdict("MASK");
  EXPECT_EQ(state().livenessMessage(), QStringLiteral("Hãy bỏ khẩu trang"));
  wait(500);
  verdict("COVER");  // within the second: the text stays
  EXPECT_EQ(state().livenessMessage(), QStringLiteral("Hãy bỏ khẩu trang"));
  wait(600);
  verdict("COVER");
  EXPECT_EQ(state().livenessMessage(), QStringLiteral("Khuôn mặt bị che"));
}

}  // namespace
}  // namespace ekyc::testing
