/*
 * Checks how ToastHelper opens notices on a recording presenter and closes them on the test clock.
 * Each case builds its own TestServices and presenter, and the static helper uses them. The
 * presenter counts timer closes separately from user closes and keeps the list of notices still on
 * screen. Every notice has its own timer, which fires exactly when its timeout has elapsed.
 */
#include <gtest/gtest.h>

#include "helpers/toast_helper.h"
#include "recording_notice_presenter.h"
#include "test_services.h"

using ekyc::ToastHelper;
using ekyc::testing::RecordingNoticePresenter;
using ekyc::testing::TestServices;

// The defaults pinned here are 3000 ms for show and 2500 ms for showError; a custom timeout
// replaces the default.
TEST(ToastHelper, NoticeClosesAfterItsTimeout) {
  const struct {
    const char* name;
    std::function<void()> show;
    bool error;
    int timeout;
  } cases[] = {
      {"plain", [] { ToastHelper::show("hello"); }, false, 3000},
      {"custom timeout", [] { ToastHelper::show("x", false, 1200); }, false, 1200},
      {"error", [] { ToastHelper::showError("bad"); }, true, 2500},
      {"empty message shows for the full time", [] { ToastHelper::show(""); }, false, 3000},
  };
  for (const auto& c : cases) {
    TestServices scope;
    RecordingNoticePresenter sheet;
    c.show();
    ASSERT_EQ(sheet.opened.size(), 1u) << c.name;
    EXPECT_EQ(sheet.opened[0].error, c.error) << c.name;
    EXPECT_TRUE(ToastHelper::isShowing()) << c.name;
    // One millisecond short of the timeout nothing has closed. The final millisecond fires the
    // timer, so the timeout itself is the closing instant.
    scope.clock.advance(c.timeout - 1);
    EXPECT_EQ(sheet.closedByTimer, 0) << c.name;
    scope.clock.advance(1);
    EXPECT_EQ(sheet.closedByTimer, 1) << c.name;
    EXPECT_FALSE(ToastHelper::isShowing()) << c.name;
  }
}

TEST(ToastHelper, SheetClosedByTheUserIsNotClosedAgainByTheTimer) {
  TestServices scope;
  RecordingNoticePresenter sheet;
  ToastHelper::show("x");
  scope.clock.advance(1000);
  // A close by the user cancels that notice's timer, so the following 5000 ms record no timer
  // close.
  sheet.userCloses();
  EXPECT_FALSE(ToastHelper::isShowing());
  scope.clock.advance(5000);
  EXPECT_EQ(sheet.closedByTimer, 0) << "the page under the sheet must stay";
}

TEST(ToastHelper, ErrorWithCallbackCallsBackOnceWhoeverCloses) {
  for (bool userCloses : {false, true}) {
    TestServices scope;
    RecordingNoticePresenter sheet;
    int calls = 0;
    // The callback notice is an error showing the too-many-attempts text, with a 2000 ms timeout.
    // Left alone, it has not called back at 1999 and calls back when its timer fires. Closed by
    // the user at 500, it has called back once by the next check.
    ToastHelper::showErrorWithCallback([&] { ++calls; });
    ASSERT_EQ(sheet.opened.size(), 1u);
    EXPECT_EQ(sheet.opened[0].message, ToastHelper::kTooManyAttemptsMessage);
    EXPECT_TRUE(sheet.opened[0].error);
    if (userCloses) {
      scope.clock.advance(500);
      sheet.userCloses();
    }
    scope.clock.advance(1999);
    EXPECT_EQ(calls, userCloses ? 1 : 0);
    // Whoever closed it, neither the cancelled timer nor any later time adds a second call.
    scope.clock.advance(10'000);
    EXPECT_EQ(calls, 1) << (userCloses ? "user" : "timer");
    EXPECT_FALSE(ToastHelper::isShowing());
  }
}

// Each notice keeps its own timer: notices opened close to each other, or one
// closed early by the user, never leave another one on screen.
TEST(ToastHelper, EveryNoticeClosesByItsOwnTimerWhateverTheOthersDid) {
  const struct {
    const char* name;
    bool userClosesTheSecond;
  } cases[] = {{"both by their timers", false}, {"second closed by the user", true}};
  for (const auto& c : cases) {
    TestServices scope;
    RecordingNoticePresenter sheet;
    ToastHelper::show("first", false, 3000);  // due at 3000
    scope.clock.advance(1000);
    int calls = 0;
    ToastHelper::showErrorWithCallback([&] { ++calls; });  // due at 3000 too, then 2000 ms
    if (c.userClosesTheSecond) sheet.userCloses();
    scope.clock.advance(1000);  // t = 2000
    // Closing the top notice by hand leaves only the first on screen. Its timer still closes it at
    // 3000, and the callback counts once in both cases.
    ASSERT_EQ(sheet.onScreen.size(), c.userClosesTheSecond ? 1u : 2u) << c.name;
    scope.clock.advance(1000);  // t = 3000: both timers are due
    EXPECT_TRUE(sheet.onScreen.empty()) << c.name;
    EXPECT_FALSE(ToastHelper::isShowing()) << c.name;
    EXPECT_EQ(calls, 1) << c.name;
    EXPECT_EQ(sheet.closedByTimer, c.userClosesTheSecond ? 1 : 2) << c.name;
  }
}

// At 3000 the first notice's timer closes that notice, even though the second is on top. The
// second stays until its own time, 3500.
TEST(ToastHelper, TimerOfALowerNoticeClosesThatNoticeNotTheTopOne) {
  TestServices scope;
  RecordingNoticePresenter sheet;
  ToastHelper::show("first", false, 3000);
  scope.clock.advance(1000);
  ToastHelper::showError("second");  // 2500 ms: due at 3500
  scope.clock.advance(2000);         // t = 3000: the first notice's own timer
  ASSERT_EQ(sheet.onScreen.size(), 1u);
  EXPECT_EQ(sheet.onScreen[0].message, QStringLiteral("second"));
  EXPECT_TRUE(ToastHelper::isShowing());
  scope.clock.advance(500);
  EXPECT_TRUE(sheet.onScreen.empty());
  EXPECT_EQ(sheet.closedByTimer, 2);
}
