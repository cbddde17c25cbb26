/*
 * Covers the module shell: the route table and resolveRoute, Services and its per-instance state,
 * and StateRegistry's lazy creation. It also covers start-up with each camera answer, the splash's
 * configuration handler, ModuleSettings parsing and HeadlessNavigator's page replacement. Most
 * cases build TestServices, which is Services::current while alive, and drive the module through
 * FakeHost channel messages the way a host would. Log output is caught by a sink set just before
 * the call and cleared right after. Results are read both through describeStack and through
 * NavigatorHelper::history, which can differ: the start-up splash is on the stack but not in the
 * history.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <QSignalSpy>
#include <set>

#include "common/log.h"
#include "fake_host.h"
#include "headless_navigator.h"
#include "shell/ekyc_module.h"
#include "shell/module_settings.h"
#include "shell/routes.h"
#include "shell/state_registry.h"
#include "test_services.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_two/ekyc_step_two_notifier.h"

using namespace ekyc;
using ekyc::bridge::Value;
using ekyc::testing::FakeHost;
using ekyc::testing::TestServices;

// Names go into a set, so a duplicate table entry would bring the count below 17.
TEST(Routes, TableHasSeventeenNamesAndTheCameraScreens) {
  std::set<std::string> names, withCameras;
  for (const RouteEntry& e : kRouteTable) {
    names.insert(e.name);
    if (e.getsCameras) withCameras.insert(e.name);
  }
  EXPECT_EQ(names.size(), 17u);
  EXPECT_EQ(withCameras, (std::set<std::string>{"/", "/step_one", "/capture_front_id", "/capture_liveness"}));
  // The key spelt liveeness is the one the table holds, and it maps to the screen spelt
  // EKycStepThreeLivenessInstruction.
  EXPECT_TRUE(names.count("/step_three_liveeness_instruction"));
  EXPECT_EQ(resolveRoute("/step_three_liveeness_instruction").screen, QStringLiteral("EKycStepThreeLivenessInstruction"));
}

TEST(Routes, GeneratorBuildsOtpAndNotFoundPagesWithoutNameOrArguments) {
  const struct {
    const char* name;
    QVariant args;
    RouteTarget::Kind kind;
    const char* screen;
    const char* otpKind;
    const char* text;
  } cases[] = {
      {"/otp_step_one", QVariant(QStringLiteral("text")), RouteTarget::Kind::Otp, "EKycOtp", "OTP_STEP_ONE", ""},
      {"/otp_step_one", QVariant(), RouteTarget::Kind::Otp, "EKycOtp", "OTP_STEP_ONE", ""},
      {"/otp_step_four", QVariantMap{{"errorCode", "LEAD-01"}}, RouteTarget::Kind::Otp, "EKycOtp", "OTP_STEP_FOUR", ""},
      {"/nowhere", QVariant(1), RouteTarget::Kind::NotFound, "", "", "No route defined for /nowhere"},
      {"", QVariant(), RouteTarget::Kind::NotFound, "", "", "No route defined for "},
      {"/Step_one", QVariant(), RouteTarget::Kind::NotFound, "", "", "No route defined for /Step_one"},
  };
  for (const auto& c : cases) {
    // Matching is case sensitive, so /Step_one is not found; the empty name still gets the
    // not-found text, ending after "for ".
    const RouteTarget t = resolveRoute(c.name, c.args);
    EXPECT_EQ(t.kind, c.kind) << c.name;
    EXPECT_EQ(t.screen, QString::fromLatin1(c.screen)) << c.name;
    EXPECT_EQ(t.otpKind, QString::fromLatin1(c.otpKind)) << c.name;
    EXPECT_EQ(t.text, QString::fromLatin1(c.text)) << c.name;
    // Generator pages (OTP and not-found) carry no route name and drop whatever arguments were
    // passed.
    EXPECT_TRUE(t.routeName.isEmpty()) << c.name;
    EXPECT_FALSE(t.arguments.isValid()) << c.name;
  }
  // A table page, unlike a generator page, keeps both its name and its arguments.
  const RouteTarget page = resolveRoute("/step_two", QVariant(7));
  EXPECT_EQ(page.routeName, QStringLiteral("/step_two"));
  EXPECT_EQ(page.arguments, QVariant(7));
}

TEST(Services, TheNewestAliveIsCurrentAndEachHasItsOwnState) {
  TestServices outer;
  outer->navigation().addRoute("/step_one");
  outer->config().setConfig({.env = QStringLiteral("dev")});
  {
    TestServices inner;
    // The newest TestServices alive is current; when inner leaves scope, outer is current again
    // with its history intact.
    EXPECT_EQ(&Services::current(), &inner.services);
    EXPECT_TRUE(NavigatorHelper::history().isEmpty()) << "a fresh services object starts a fresh history";
    EXPECT_EQ(inner->config().env(), std::nullopt);
    // Each Services owns its own states, so the same notifier type yields different objects.
    EXPECT_NE(&inner->states().get<EKycStepOneNotifier>(), &outer->states().get<EKycStepOneNotifier>());
  }
  EXPECT_EQ(&Services::current(), &outer.services);
  EXPECT_EQ(NavigatorHelper::history(), QStringList{"/step_one"});
}

TEST(Services, RefusesToBeBuiltWithoutEveryPlatformPart) {
  PlatformParts parts;
  parts.scheduler = std::make_shared<platform::VirtualScheduler>();
  parts.cameras = std::make_shared<platform::SimulatedCameraService>();
  // Only the scheduler and the cameras are set; construction throws instead of building a partial
  // object.
  EXPECT_THROW(Services(ModuleSettings(), parts), std::invalid_argument) << "no URL opener, audio or web view";
}

TEST(StateRegistry, ElevenObjectsInOrderEachCreatedOnFirstLookupOnce) {
  TestServices scope;
  StateRegistry registry(*scope);
  EXPECT_EQ(registry.typeNames(),
            (QStringList{"SplashScreenNotifier", "EKycStepOneNotifier", "EKycOTPNotifier", "FeeDetailModalNotifier",
                         "EKycStepTwoNotifier", "EKycStepFourNotifier", "EKycStepThreeNotifier",
                         "EKycStepThreeLivenessNotifier", "CaptureFrontIDNotifier", "CaptureBackIDNotifier",
                         "CaptureLivenessNotifier"}));
  // Nothing is built by constructing the registry; the fixed list of 11 names is known before any
  // lookup.
  for (const QString& name : registry.typeNames()) EXPECT_FALSE(registry.isCreated(name)) << name.toStdString();
  EKycStepOneNotifier& fromOnePage = registry.get<EKycStepOneNotifier>();
  EXPECT_TRUE(registry.isCreated("EKycStepOneNotifier"));
  EXPECT_FALSE(registry.isCreated("EKycStepTwoNotifier"));
  EXPECT_EQ(&registry.get<EKycStepOneNotifier>(), &fromOnePage);
  EXPECT_EQ(registry.byName("EKycStepOneNotifier"), &fromOnePage);
  EXPECT_EQ(registry.byName("Nope"), nullptr);
  QSet<QObject*> distinct;
  // byName creates on demand as well: were it to return null for types not yet built, the nulls
  // would collapse in the set and the count would fall below 11.
  for (const QString& name : registry.typeNames()) distinct.insert(registry.byName(name));
  EXPECT_EQ(distinct.size(), 11);
  registry.get<EKycStepTwoNotifier>().setLastStep("STEP_3");
  // State set through one lookup is seen through the next, since both reach the same instance.
  EXPECT_EQ(registry.get<EKycStepTwoNotifier>().lastStep(), QStringLiteral("STEP_3"));
}

namespace {

// One start-up row: the camera answer, whether start succeeds, the camera count expected in the
// session, and a log fragment to find (empty for none).
struct StartCase {
  const char* name;
  platform::CameraListResult cameras;
  bool starts;
  std::size_t cameraCount;
  const char* logged;
};

}  // namespace

TEST(StartUp, CamerasThenSplashOrAClearFailure) {
  // A camera error still starts the module, with no cameras and a log line; only another kind of
  // failure stops start-up.
  const StartCase cases[] = {
      {"two cameras",
       platform::CameraListResult::ok({{"0", ekyc_sdk::LensDirection::Back, 90}, {"1", ekyc_sdk::LensDirection::Front, 270}}), true, 2, ""},
      {"no camera", platform::CameraListResult::ok({}), true, 0, ""},
      {"camera error", platform::CameraListResult::cameraFailure("CameraAccessDenied"), true, 0,
       "Error in fetching the cameras: CameraAccessDenied"},
      {"other failure", platform::CameraListResult::otherFailure("plugin missing"), false, 0, "plugin missing"},
  };
  for (const auto& c : cases) {
    TestServices scope;
    HeadlessNavigator navigator(*scope);
    std::vector<std::string> lines;
    ekyc_sdk::log::setSink([&](ekyc_sdk::log::Level, std::string_view l) { lines.emplace_back(l); });
    scope.cameras.setAnswer(c.cameras);
    EkycModule module(*scope);
    std::optional<bool> started;
    // The result is checked right after start returns, so the callback must have run by then.
    module.start([&](Result<> ok) { started = ok.ok(); });
    ekyc_sdk::log::setSink({});
    ASSERT_TRUE(started) << c.name;
    EXPECT_EQ(*started, c.starts) << c.name;
    EXPECT_EQ(scope.cameras.calls(), 1) << c.name;
    EXPECT_EQ(scope->session().cameras.size(), c.cameraCount) << c.name;
    // An empty fragment makes *c.logged false, so rows without an expected log skip the search.
    if (*c.logged) {
      bool found = false;
      for (const auto& l : lines) found = found || l.find(c.logged) != std::string::npos;
      EXPECT_TRUE(found) << c.name;
    }
    if (c.starts) {
      EXPECT_EQ(navigator.describeStack(), QStringList{"/ (SplashScreen)"}) << c.name;
      EXPECT_TRUE(NavigatorHelper::history().isEmpty()) << "the initial route is not in the history";
      EXPECT_TRUE(scope->channels().hasHandler("config")) << c.name;
      // The step-one notifier receives the same camera list as the session.
      EXPECT_EQ(scope->states().get<EKycStepOneNotifier>().cameras().size(), c.cameraCount) << c.name;
    } else {
      EXPECT_EQ(navigator.depth(), 0) << c.name;
    }
  }
}

TEST(StartUp, ConfigurationOpensTheScreenAndBackClosesToTheSplash) {
  TestServices scope(Platform::IOS);
  FakeHost host;
  // The close channel's close call is answered with success, letting the closing sequence go on to
  // the platform pop.
  host.answer("close", "close", bridge::MethodResult::success(Value("true")));
  HeadlessNavigator navigator(*scope);
  EkycModule module(*scope);
  module.start();
  // The splash's config handler replaces the splash with the named screen, so the stack holds only
  // step one.
  auto answer = host.send("config", "set_config", Value(R"({"screen_id": "/step_one"})"));
  ASSERT_TRUE(answer && answer->success);
  EXPECT_EQ(navigator.describeStack(), QStringList{"/step_one (EKycStepOne)"});

  // A second configuration while step one is shown: its splash is gone.
  answer = host.send("config", "set_config", Value(R"({"screen_id": "/step_two"})"));
  ASSERT_TRUE(answer);
  // The handler left with the splash, so a second configuration fails.
  EXPECT_FALSE(answer->success);

  // System back on step one: the closing sequence, then a fresh splash.
  answer = host.send("navigation", "popRoute");
  ASSERT_TRUE(answer && answer->success);
  // popRoute on step one calls close/close, then platform SystemNavigator.pop, in that order; a
  // new splash is then pushed and / enters the history.
  EXPECT_EQ(host.callNames(), (std::vector<std::string>{"close/close", "platform/SystemNavigator.pop"}));
  EXPECT_EQ(navigator.describeStack(),
            (QStringList{"/step_one (EKycStepOne)", "/ (SplashScreen)"}));
  EXPECT_EQ(NavigatorHelper::history(), (QStringList{"/step_one", "/"}));

  // The new splash accepts the next opening's configuration.
  answer = host.send("config", "set_config", Value(R"({"screen_id": "/capture_liveness"})"));
  ASSERT_TRUE(answer && answer->success);
  EXPECT_EQ(navigator.describeTop(), QStringLiteral("/capture_liveness (CaptureLiveness)"));
  // The configuration replaces the second splash: / in the history becomes /capture_liveness, and
  // step one stays below it.
  EXPECT_EQ(NavigatorHelper::history(), (QStringList{"/step_one", "/capture_liveness"}));
}

TEST(ModuleSettings, JsonOverridesFieldsOrRefusesTheWholeText) {
  const struct {
    const char* name;
    const char* json;
    bool accepted;
  } cases[] = {
      {"texts and integers", R"({"leadBaseUrlDev": "https://dev.test/", "requestTimeoutMs": 5000, "other": 1})", true},
      {"certificate list", R"({"extraCaCertificateFiles": ["/etc/ca.pem"]})", true},
      {"text for a time limit", R"({"leadBaseUrlDev": "https://x/", "requestTimeoutMs": "5000"})", false},
      {"negative time limit", R"({"requestTimeoutMs": -1})", false},
      {"fractional time limit", R"({"requestTimeoutMs": 1.5})", false},
      {"number in the certificate list", R"({"extraCaCertificateFiles": [1]})", false},
      {"simulated cameras with sources", R"({"camera": "simulated", "simulatedFrontCamera": "/p/face.jpg"})", true},
      {"a camera kind that does not exist", R"({"camera": "webcam"})", false},
      {"a number for a camera source", R"({"simulatedBackCamera": 3})", false},
      {"not an object", "[]", false},
      {"not JSON", "{", false},
  };
  // Unknown keys such as other are ignored. A known key with a wrong type or value refuses the
  // whole text with a non-empty error.
  for (const auto& c : cases) {
    const auto settings = ModuleSettings::fromJson(c.json);
    EXPECT_EQ(settings.ok(), c.accepted) << c.name;
    if (!c.accepted) {
      EXPECT_FALSE(settings.errorText().empty()) << c.name;
    }
  }
  const auto s = ModuleSettings::fromJson(R"({"leadBaseUrlDev": "https://dev.test/", "requestTimeoutMs": 5000})");
  ASSERT_TRUE(s) << s.errorText();
  EXPECT_EQ(s->leadBaseUrlDev, QStringLiteral("https://dev.test/"));
  EXPECT_EQ(s->requestTimeoutMs, 5000);
  // Keys absent from the JSON keep the values of a default ModuleSettings.
  EXPECT_EQ(s->leadBaseUrlProd, ModuleSettings().leadBaseUrlProd);
}

// A time limit that does not fit its field used to wrap (3e9 ms became
// -2147483648, which is no limit at all); 0 is no limit too.  Both are
// refused with the key named; the largest value that fits is taken.
TEST(ModuleSettings, OutOfRangeNumbersAreRefusedNamingTheKey) {
  // 3000000000 exceeds the int maximum 2147483647, 4294967296 is 2^32, and 18446744073709551615 is
  // the largest 64-bit unsigned value. Zero is refused as a limit, and 1e3 is refused even though
  // it is whole.
  const struct {
    const char* json;
    const char* key;
  } refused[] = {
      {R"({"requestTimeoutMs": 3000000000})", "requestTimeoutMs"},
      {R"({"videoDeadlineMs": 4294967296})", "videoDeadlineMs"},
      {R"({"partnerSendTimeoutMs": 18446744073709551615})", "partnerSendTimeoutMs"},
      {R"({"uploadDeadlineMs": 0})", "uploadDeadlineMs"},
      {R"({"maxResponseBytes": 0})", "maxResponseBytes"},
      {R"({"maxResponseBytes": 1e3})", "maxResponseBytes"},
  };
  for (const auto& c : refused) {
    const auto settings = ModuleSettings::fromJson(c.json);
    ASSERT_FALSE(settings.ok()) << c.json;
    // The error text names the key in double quotes, for example "requestTimeoutMs".
    EXPECT_NE(settings.errorText().find(std::string("\"") + c.key + "\""), std::string::npos) << settings.errorText();
  }
  const auto largest = ModuleSettings::fromJson(R"({"requestTimeoutMs": 2147483647, "maxResponseBytes": 1})");
  ASSERT_TRUE(largest) << largest.errorText();
  // 2147483647 is kept exactly, and a byte limit of 1 is taken where 0 is refused.
  EXPECT_EQ(largest->requestTimeoutMs, 2147483647);
  EXPECT_EQ(largest->maxResponseBytes, 1);
}

TEST(HeadlessNavigator, ReplacedCallbackPageCallsBackAndTheSplashGetsItsLogic) {
  TestServices scope;
  FakeHost host;
  HeadlessNavigator nav(*scope);
  int closed = 0;
  nav.pushWithCallback("/step_four_point_one", QString(), [&] { ++closed; });
  // A callback page installs no config handler.
  EXPECT_FALSE(scope->channels().hasHandler("config"));
  // Replacing the callback page counts as closing it, so the callback fires, and the splash that
  // takes its place installs the handler.
  nav.replace("/", {});
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(scope->channels().hasHandler("config")) << "a splash page installs the config handler";
  // Replacing the splash with step one removes its handler, so even an empty configuration then
  // fails.
  nav.replace("/step_one", {});
  auto answer = host.send("config", "set_config", Value("{}"));
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->success) << "the replaced splash no longer takes configurations";
}
