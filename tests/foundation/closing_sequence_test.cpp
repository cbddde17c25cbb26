/*
 * Exercises ClosingSequence::run, which ends the module. On iOS it first sends a close message and
 * waits for the host's answer, while on Android and other platforms it goes straight to the
 * SystemNavigator.pop call. FakeHost scripts and records the host side, RecordingNavigator records
 * navigation as text, and TestServices provides platform-dependent services for one test. When the
 * sequence goes on, it returns to the splash route "/", fires SplashScreenNotifier::changed and
 * empties the capture directory. When the host refuses, none of this happens, yet the completion
 * callback still runs exactly once.
 */
#include <gtest/gtest.h>

#include "bridge/host_channels.h"
#include "fake_host.h"
#include "recording_navigator.h"
#include "shell/closing_sequence.h"
#include "shell/state_registry.h"
#include "test_services.h"
#include "splash/splash_screen_notifier.h"

#include <QSignalSpy>

using namespace ekyc;
using bridge::MethodResult;
using bridge::Value;
using ekyc::testing::FakeHost;
using ekyc::testing::RecordingNavigator;
using ekyc::testing::TestServices;

namespace {

// hostCalls lists the expected calls as channel/method in order. navigatorOps is empty for rows
// where the sequence stops before navigating.
struct ClosingCase {
  const char* name;
  Platform platform;
  std::optional<MethodResult> closeAnswer;  // nullopt: default success null
  std::vector<std::string> hostCalls;
  QStringList navigatorOps;  // for ClosingSequence::Return::PushSplash
};

}  // namespace

TEST(ClosingSequence, MessagesAndReturnToSplashPerPlatformAndAnswer) {
  const std::vector<std::string> closeAndPop{"close/close", "platform/SystemNavigator.pop"};
  const std::vector<std::string> closeOnly{"close/close"};
  // On iOS only the text "true" leads to the pop call. A boolean true, other text or a null answer
  // still returns to the splash without it. An error or a missing handler stops before any
  // navigation.
  const ClosingCase cases[] = {
      {"iOS, host agrees", Platform::IOS, MethodResult::success(Value("true")), closeAndPop, {"push /"}},
      {"iOS, boolean true", Platform::IOS, MethodResult::success(Value(true)), closeOnly, {"push /"}},
      {"iOS, other text", Platform::IOS, MethodResult::success(Value("false")), closeOnly, {"push /"}},
      {"iOS, null answer", Platform::IOS, std::nullopt, closeOnly, {"push /"}},
      {"iOS, host error stops", Platform::IOS, MethodResult::error("E"), closeOnly, {}},
      {"iOS, no host handler stops", Platform::IOS, MethodResult::notImplemented(), closeOnly, {}},
      {"Android dismisses at once", Platform::Android, MethodResult::success(Value("true")),
       {"platform/SystemNavigator.pop"}, {"push /"}},
      {"desktop dismisses at once", Platform::Other, std::nullopt, {"platform/SystemNavigator.pop"}, {"push /"}},
  };
  for (const auto& c : cases) {
    TestServices scope(c.platform);
    FakeHost host;
    RecordingNavigator nav;
    if (c.closeAnswer) host.answer("close", "close", *c.closeAnswer);
    QSignalSpy foreground(&scope->states().get<SplashScreenNotifier>(), &SplashScreenNotifier::changed);
    int done = 0;
    ClosingSequence::run(*scope, ClosingSequence::Return::PushSplash, [&] { ++done; });
    EXPECT_EQ(host.callNames(), c.hostCalls) << c.name;
    EXPECT_EQ(nav.ops, c.navigatorOps) << c.name;
    // The notifier fires once exactly when the splash route is pushed, and never when the sequence
    // stops.
    EXPECT_EQ(foreground.count(), c.navigatorOps.isEmpty() ? 0 : 1) << c.name;
    EXPECT_EQ(done, 1) << c.name;
    // The close message carries its text in a map under "data".
    if (!host.callsOn("close").empty()) {
      EXPECT_EQ(host.callsOn("close")[0].argument, Value::map({{"data", "EKyc Closing"}})) << c.name;
    }
  }
}

TEST(ClosingSequence, CaptureScreensReplaceThemselvesWithTheSplash) {
  TestServices scope(Platform::Android);
  FakeHost host;
  RecordingNavigator nav;
  // Seeds the history with a capture route so the replace can be seen to remove it, leaving only
  // "/".
  NavigatorHelper::addRoute("/capture_front_id");
  ClosingSequence::run(*scope, ClosingSequence::Return::ReplaceWithSplash);
  EXPECT_EQ(nav.ops, QStringList{"replace /"});
  EXPECT_EQ(NavigatorHelper::history(), QStringList{"/"});
}

TEST(ClosingSequence, OnIosNothingMovesUntilTheHostAnswers) {
  TestServices scope(Platform::IOS);
  FakeHost host;
  RecordingNavigator nav;
  int focusCleared = 0;
  // Counted to show that focus is cleared before the close message goes out, even while the answer
  // is held back.
  scope->setFocusClearer([&] { ++focusCleared; });
  host.holdAnswers("close");
  ClosingSequence::run(*scope, ClosingSequence::Return::PushSplash);
  EXPECT_EQ(focusCleared, 1) << "focus goes before the message";
  EXPECT_TRUE(nav.ops.isEmpty());
  // release returns whether a held call was waiting; only after it do the pop call and the
  // navigation happen.
  ASSERT_TRUE(host.release(MethodResult::success(Value("true"))));
  EXPECT_EQ(host.callNames(), (std::vector<std::string>{"close/close", "platform/SystemNavigator.pop"}));
  EXPECT_EQ(nav.ops, QStringList{"push /"});
  // Reset so the lambda, which refers to a local of this test, cannot be called after the test
  // returns.
  scope->setFocusClearer({});
}

TEST(ClosingSequence, ClosingEmptiesTheCaptureDirectoryAndStayingKeepsIt) {
  // The content does not matter; only whether the files remain is checked.
  const std::uint8_t bytes[] = {0xFF, 0xD8, 0xFF, 0xD9};
  const struct { const char* name; Platform platform; MethodResult answer; bool closes; } cases[] = {
      {"android", Platform::Android, MethodResult::success(Value("true")), true},
      {"iOS, host agrees", Platform::IOS, MethodResult::success(Value("true")), true},
      {"iOS, host refuses the message", Platform::IOS, MethodResult::error("E"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestServices scope(c.platform);
    FakeHost host;
    RecordingNavigator nav;
    host.answer("close", "close", c.answer);
    auto& storage = scope->storage();
    for (auto name : {platform::kFrontImageName, platform::kBackImageName, platform::kVideoName})
      ASSERT_TRUE(storage.write(name, bytes).ok());
    ClosingSequence::run(*scope, ClosingSequence::Return::ReplaceWithSplash);
    // The files are removed only when the sequence goes on; a refused close message leaves them in
    // place.
    EXPECT_EQ(storage.list().empty(), c.closes);
    EXPECT_TRUE(storage.ok()) << "the directory itself stays for the next opening";
  }
}
