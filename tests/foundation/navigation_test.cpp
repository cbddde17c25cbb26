/*
 * Checks that NavigatorHelper keeps its route history in step with the calls it makes on a
 * recording navigator, and checks HeadlessNavigator's page stack. Each case builds fresh
 * TestServices, so history starts empty. It seeds the history with addRoute, runs one operation,
 * then compares both the history and the recorded operation strings. The HeadlessNavigator cases
 * cover popUntil stopping at a name or at the bottom page, a first page that pop never closes, and
 * a callback fired once when its page closes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "helpers/navigator_helper.h"
#include "recording_navigator.h"
#include "headless_navigator.h"
#include "test_services.h"

using ekyc::HeadlessNavigator;
using ekyc::NavigatorHelper;
using ekyc::testing::RecordingNavigator;
using ekyc::testing::TestServices;

namespace {

// One table row: the history seeded before op runs, and the history and navigator operation
// strings expected after it.
struct HistoryCase {
  const char* name;
  QStringList start;
  std::function<void()> op;
  QStringList history;
  QStringList navigatorOps;
};

}  // namespace

TEST(NavigatorHelper, EachOperationChangesHistoryAndNavigatorAsDefined) {
  // popUntil keeps everything up to the last occurrence of the name and empties the history when
  // the name is absent. pop and replacement on an empty history still reach the navigator.
  const HistoryCase cases[] = {
      {"addRoute appends only", {"/a"}, [] { NavigatorHelper::addRoute("/b"); }, {"/a", "/b"}, {}},
      {"pushNamed appends", {"/a"}, [] { NavigatorHelper::pushNamed("/b"); }, {"/a", "/b"}, {"push /b"}},
      {"replacement swaps the last entry", {"/a", "/b"}, [] { NavigatorHelper::pushReplacementNamed("/c"); },
       {"/a", "/c"}, {"replace /c"}},
      {"replacement on an empty history", {}, [] { NavigatorHelper::pushReplacementNamed("/c"); }, {"/c"},
       {"replace /c"}},
      {"pop drops the last entry", {"/a", "/b"}, [] { NavigatorHelper::pop(); }, {"/a"}, {"pop"}},
      {"pop on an empty history", {}, [] { NavigatorHelper::pop(); }, {}, {"pop"}},
      {"popUntil trims to the last occurrence", {"/a", "/x", "/b", "/x", "/c", "/d"},
       [] { NavigatorHelper::popUntil("/x"); }, {"/a", "/x", "/b", "/x"}, {"popUntil /x"}},
      {"popUntil of an absent name empties", {"/a", "/b"}, [] { NavigatorHelper::popUntil("/zz"); }, {},
       {"popUntil /zz"}},
      {"popUntil of the last entry keeps all", {"/a", "/b"}, [] { NavigatorHelper::popUntil("/b"); }, {"/a", "/b"},
       {"popUntil /b"}},
      {"pushNamedWithCallback opens step 4.1", {"/a"}, [] { NavigatorHelper::pushNamedWithCallback([] {}); },
       {"/a", "/step_four_point_one"}, {"pushWithCallback /step_four_point_one"}},
  };
  for (const auto& c : cases) {
    TestServices scope;
    RecordingNavigator nav;
    // Seeding through addRoute leaves nav.ops untouched, as the first row shows, so the recorded
    // operations come from op alone.
    for (const QString& n : c.start) NavigatorHelper::addRoute(n);
    c.op();
    EXPECT_EQ(NavigatorHelper::history(), c.history) << c.name;
    EXPECT_EQ(nav.ops, c.navigatorOps) << c.name;
  }
}

TEST(NavigatorHelper, ContainsAnswersForEveryNameVisited) {
  TestServices scope;
  RecordingNavigator nav;
  NavigatorHelper::pushNamed("/step_one");
  NavigatorHelper::pushReplacementNamed("/step_two");
  // The replacement drops /step_one from the history, so contains answers for the current history,
  // not for every name ever pushed.
  EXPECT_FALSE(NavigatorHelper::contains("/step_one"));
  EXPECT_TRUE(NavigatorHelper::contains("/step_two"));
  // Nothing here added /, so it is absent too.
  EXPECT_FALSE(NavigatorHelper::contains("/"));
}

TEST(NavigatorHelper, CallbackPageGetsAnEmptyTextAndCallsBackWhenClosed) {
  TestServices scope;
  RecordingNavigator nav;
  int closed = 0;
  NavigatorHelper::pushNamedWithCallback([&] { ++closed; });
  ASSERT_EQ(nav.args.size(), 1u);
  // The callback page gets a QVariant holding an empty QString, not an invalid QVariant.
  EXPECT_EQ(nav.args[0].typeId(), QMetaType::QString);
  EXPECT_EQ(nav.args[0].toString(), QString());
  EXPECT_EQ(closed, 0);
  // The callback runs only when the page is closed, not when it is pushed.
  nav.closeCallbackPage();
  EXPECT_EQ(closed, 1);
}

TEST(NavigatorHelper, PushPassesArgumentsThrough) {
  TestServices scope;
  RecordingNavigator nav;
  // Arguments reach the navigator as given, map keys included.
  NavigatorHelper::pushNamed("/otp_step_four", QVariantMap{{"errorCode", "LEAD-01"}});
  ASSERT_EQ(nav.args.size(), 1u);
  EXPECT_EQ(nav.args[0].toMap().value("errorCode").toString(), QStringLiteral("LEAD-01"));
}

TEST(HeadlessNavigator, PopUntilStopsAtTheNameOrAtTheFirstPage) {
  TestServices scope;
  HeadlessNavigator nav(*scope);
  // Four table pages, each carrying its route name, so popUntil can match them.
  for (const char* n : {"/step_one", "/step_two", "/otp_step_one", "/step_three"}) nav.push(n, {});
  nav.popUntil("/step_two");
  EXPECT_EQ(nav.describeStack(), (QStringList{"/step_one (EKycStepOne)", "/step_two (EKycStepTwo)"}));
  nav.push("/otp_step_four", {});
  nav.popUntil("/otp_step_four");  // generator pages carry no name: never matched
  // /otp_step_four never matches, so popUntil pops down to the first page, leaving depth 1.
  EXPECT_EQ(nav.depth(), 1);
  nav.pop();
  EXPECT_EQ(nav.depth(), 1) << "the first page is never closed";
}

TEST(HeadlessNavigator, ClosingACallbackPageCallsBackOnce) {
  TestServices scope;
  HeadlessNavigator nav(*scope);
  nav.push("/step_four_point_two", {});
  int closed = 0;
  nav.pushWithCallback("/step_four_point_one", QString(), [&] { ++closed; });
  nav.pop();
  // The second pop reaches the first page and is refused, so the callback count stays at one.
  nav.pop();
  EXPECT_EQ(closed, 1);
}
