/*
 * Drives the splash page's "set_config" handler through a fake host and checks three effects: what
 * lands in the app configuration, what is forwarded to the step-one notifier, and which route the
 * recording navigator replaces. Each test starts from a fixture whose splash page is already
 * started with one camera, so the handler exists before any message arrives. A message is accepted
 * or refused whole. An accepted message replaces the stored configuration and opens a screen; a
 * refused one answers an error code and leaves state and navigation untouched. The one exception
 * is an unusable partner token, which is dropped alone with a log line.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "common/log.h"
#include "fake_host.h"
#include "helpers/app_config.h"
#include "recording_navigator.h"
#include "shell/module_settings.h"
#include "shell/state_registry.h"
#include "test_services.h"
#include "splash/splash_screen.h"
#include "step_one/ekyc_step_one_notifier.h"

using namespace ekyc;
using ekyc::bridge::Value;
using ekyc::testing::FakeHost;
using ekyc::testing::RecordingNavigator;
using ekyc::testing::TestServices;

namespace {

// A splash page that has started, a host and a recording navigator.
class SplashFixture : public ::testing::Test {
protected:
  // The page must exist and be started before any message, since the handler lives with it. The
  // partner code "before" is a marker that later tests read back to prove a refused or unanswered
  // message never reached step one.
  void SetUp() override {
    splash = std::make_unique<SplashScreen>(*scope);
    // One back camera with sensor orientation 90, which the first test expects step one to receive
    // unchanged.
    splash->start({ekyc_sdk::CameraDescription{"0", ekyc_sdk::LensDirection::Back, 90}});
    scope->states().get<EKycStepOneNotifier>().setPartnerCode(QStringLiteral("before"));
  }

  // Sends a text payload on the "config" channel as method "set_config". The optional is empty
  // only if nothing answers, so tests assert it before reading success, result or code.
  std::optional<bridge::Envelope> setConfig(const std::string& text) {
    return host.send("config", "set_config", Value(text));
  }
  // Serialises a JSON literal to compact text, so cases can be written as objects while the
  // handler still receives and parses text.
  static std::string json(const nlohmann::json& j) { return j.dump(); }

  TestServices scope;
  FakeHost host;
  // Records each navigation as text such as "replace /capture_front_id", and tests compare the
  // whole list.
  RecordingNavigator navigator;
  // Declared last so it is destroyed first: the page is built from *scope and must never outlive
  // the services it was built from.
  std::unique_ptr<SplashScreen> splash;
};

}  // namespace

TEST_F(SplashFixture, StartHandsTheCamerasToStepOne) {
  const auto& cameras = scope->states().get<EKycStepOneNotifier>().cameras();
  ASSERT_EQ(cameras.size(), 1u);
  EXPECT_EQ(cameras[0].sensorOrientation, 90);
}

// Every known key is sent once, alongside "unknown": 5, which is ignored rather than causing the
// message to be refused.
TEST_F(SplashFixture, StoresEveryKeyAndOpensTheScreen) {
  auto answer = setConfig(json({{"partner_code", "P1"}, {"color", "#112233"}, {"device_type", "TABLET"},
                                {"logo", "https://l/x.png"}, {"referral_code", "R"}, {"campaign_id", "C"},
                                {"logo_ratio", 2.5}, {"env", "dev"}, {"screen_id", "/capture_front_id"},
                                {"hux_url", "https://h/"}, {"hux_token_key", "tok-123456"},
                                {"hux_xcsrf_token", "csrf-123456"}, {"faceIdType", "F"}, {"liveness_type", "L"},
                                {"language", "en"}, {"adjustAdid", "a1"}, {"adjustNetworkName", "a2"},
                                {"adjustCampaignName", "a3"}, {"adjustTrackerName", "a4"},
                                {"adjustAdgroupName", "a5"}, {"adjustCreativeName", "a6"}, {"unknown", 5}}));
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->success);
  EXPECT_TRUE(answer->result.isNull());
  const AppConfig& c = scope->config();
  EXPECT_EQ(c.partnerCode(), QStringLiteral("P1"));
  // "#112233" is stored with full alpha, so rgba() reads 0xFF112233.
  EXPECT_EQ(c.getColor().rgba(), 0xFF112233u);
  EXPECT_EQ(c.deviceType(), QStringLiteral("TABLET"));
  EXPECT_EQ(c.logo(), QStringLiteral("https://l/x.png"));
  EXPECT_EQ(c.referralCode(), QStringLiteral("R"));
  EXPECT_EQ(c.campaignId(), QStringLiteral("C"));
  EXPECT_EQ(c.logoRatio(), 2.5);
  EXPECT_EQ(c.env(), QStringLiteral("dev"));
  EXPECT_EQ(c.huxUrl(), QStringLiteral("https://h/"));
  EXPECT_EQ(c.huxTokenKey(), QStringLiteral("tok-123456"));
  EXPECT_EQ(c.huxXCsrfToken(), QStringLiteral("csrf-123456"));
  EXPECT_EQ(c.faceIdType(), QStringLiteral("F"));
  EXPECT_EQ(c.livenessType(), QStringLiteral("L"));
  EXPECT_EQ(c.language(), QStringLiteral("en"));
  EXPECT_EQ(c.adjustAdid(), QStringLiteral("a1"));
  EXPECT_EQ(c.adjustNetworkName(), QStringLiteral("a2"));
  EXPECT_EQ(c.adjustCampaignName(), QStringLiteral("a3"));
  EXPECT_EQ(c.adjustTrackerName(), QStringLiteral("a4"));
  EXPECT_EQ(c.adjustAdgroupName(), QStringLiteral("a5"));
  EXPECT_EQ(c.adjustCreativeName(), QStringLiteral("a6"));
  // Besides the configuration, the partner code is copied into the step-one notifier, replacing
  // the fixture's "before".
  EXPECT_EQ(scope->states().get<EKycStepOneNotifier>().partnerCode(), QStringLiteral("P1"));
  // screen_id picks the route, and the splash page is replaced rather than pushed, so exactly one
  // navigator operation is recorded.
  EXPECT_EQ(navigator.ops, QStringList{"replace /capture_front_id"});
  EXPECT_EQ(NavigatorHelper::history(), QStringList{"/capture_front_id"});
}

// Only a JSON number is taken as the ratio, integer or real alike. A text, list or bool is
// accepted but gives ratio 1.0 instead of refusing the message. Null or a missing key leaves no
// ratio at all.
TEST_F(SplashFixture, LogoRatioIntegerRealTextAndAbsent) {
  const struct {
    const char* name;
    nlohmann::json config;
    std::optional<double> ratio;
  } cases[] = {
      {"integer 4", {{"logo_ratio", 4}}, 4.0},
      {"real 4.0", {{"logo_ratio", 4.0}}, 4.0},
      {"text \"4\"", {{"logo_ratio", "4"}}, 1.0},
      {"list", {{"logo_ratio", nlohmann::json::array({4})}}, 1.0},
      {"bool", {{"logo_ratio", true}}, 1.0},
      {"null", {{"logo_ratio", nullptr}}, std::nullopt},
      {"absent", nlohmann::json::object(), std::nullopt},
  };
  // Each case is a full new configuration, so a ratio from the previous case never carries into
  // the next; the null and absent rows depend on this.
  for (const auto& c : cases) {
    auto answer = setConfig(json(c.config));
    ASSERT_TRUE(answer && answer->success) << c.name;
    EXPECT_EQ(scope->config().logoRatio(), c.ratio) << c.name;
  }
  // An empty configuration clears the ratio, so bannerHeight takes its no-ratio path; 108 for an
  // input of 300 is the value that path is pinned to here.
  setConfig(json(nlohmann::json::object()));
  EXPECT_DOUBLE_EQ(scope->config().bannerHeight(300), 108.0) << "no ratio divides by 3";
}

// An empty string, a missing key and null all fall back to "/step_one". Three messages give three
// separate replace operations, none merged.
TEST_F(SplashFixture, EmptyAndMissingScreenIdOpenStepOne) {
  setConfig(json({{"screen_id", ""}}));
  setConfig(json(nlohmann::json::object()));
  setConfig(json({{"screen_id", nullptr}}));
  EXPECT_EQ(navigator.ops, (QStringList{"replace /step_one", "replace /step_one", "replace /step_one"}));
}

TEST_F(SplashFixture, RefusedMessagesStoreNothingAndDoNotNavigate) {
  // Stored first so each refused case can be shown to leave env "pilot" and partner code "KEEP" in
  // place. The navigation this message causes is then cleared, so only the refused messages'
  // effects are counted.
  setConfig(json({{"env", "pilot"}, {"partner_code", "KEEP"}}));
  navigator.ops.clear();
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"not JSON", "{not json"},
      {"empty text", ""},
      {"a list", "[1, 2]"},
      {"a text", "\"x\""},
      {"number for env", R"({"env": 5, "partner_code": "NEW"})"},
      {"object for screen_id", R"({"screen_id": {}, "partner_code": "NEW"})"},
      {"bool for hux_token_key", R"({"hux_token_key": true})"},
  };
  // Parse errors, non-object JSON and wrong-typed known keys all answer an error with a non-empty
  // code. The "number for env" and "object for screen_id" rows also carry a valid partner code,
  // which must not be stored either.
  for (const auto& c : cases) {
    auto answer = setConfig(c.text);
    ASSERT_TRUE(answer) << c.name;
    EXPECT_FALSE(answer->success) << c.name;
    EXPECT_FALSE(answer->code.empty()) << c.name;
  }
  // Not a text at all.
  auto answer = host.send("config", "set_config", Value(std::int32_t{3}));
  // The int32 payload, not a text at all, still gets an answer, and that answer is a failure.
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->success);

  EXPECT_EQ(scope->config().env(), QStringLiteral("pilot"));
  EXPECT_EQ(scope->states().get<EKycStepOneNotifier>().partnerCode(), QStringLiteral("KEEP"));
  // An accepted message without screen_id would have recorded "replace /step_one", so the empty
  // list shows every case was refused.
  EXPECT_TRUE(navigator.ops.isEmpty());
}

// Values that become header values ("partnerCode", "campaignCode",
// "deviceType") must be sendable; a CR/LF would put a second request, with
// the customer's token, on the wire.  The message is refused whole, as is a
// text over the answer cap or nested deeper than the answers may be.
TEST_F(SplashFixture, UnsendableHeaderValuesOversizedAndDeepTextsAreRefused) {
  // A 64 KiB cap puts the 70 KiB referral code over it. The 9000-byte partner code is under the
  // cap and is refused for header length instead.
  scope->settings().maxResponseBytes = 64 * 1024;
  setConfig(json({{"env", "pilot"}, {"partner_code", "KEEP"}}));
  navigator.ops.clear();
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"CR LF in partner_code", json({{"partner_code", "P1\r\nGET /steal HTTP/1.1\r\nHost: x"}, {"env", "dev"}})},
      {"LF in campaign_id", json({{"campaign_id", "C\nX-Injected: 1"}})},
      {"NUL in device_type", json({{"device_type", std::string("MOBILE\0X", 8)}})},
      {"DEL in partner_code", json({{"partner_code", "P\x7f"}})},
      {"partner_code too long for a header", json({{"partner_code", std::string(9000, 'p')}})},
      {"text over the answer cap", json({{"env", "dev"}, {"referral_code", std::string(70 * 1024, 'r')}})},
      {"nested deeper than an answer may be",
       R"({"env": "dev", "x": )" + std::string(300, '[') + std::string(300, ']') + "}"},
  };
  // Every case answers the same code, "set_config_failed", whichever check rejected it.
  for (const auto& c : cases) {
    auto answer = setConfig(c.text);
    ASSERT_TRUE(answer) << c.name;
    EXPECT_FALSE(answer->success) << c.name;
    EXPECT_EQ(answer->code, "set_config_failed") << c.name;
  }
  EXPECT_EQ(scope->config().env(), QStringLiteral("pilot"));
  EXPECT_EQ(scope->config().partnerCode(), QStringLiteral("KEEP"));
  EXPECT_TRUE(navigator.ops.isEmpty());

  // Non-ASCII texts and a long but sane code are fine.
  auto answer = setConfig(json({{"partner_code", "Đối tác " + std::string(200, 'x')}, {"campaign_id", "Tết"}}));
  // UTF-8 bytes above 0x7F pass, so the header check refuses control characters and DEL, not
  // non-ASCII text. The 208-character partner code is also within the length limit.
  ASSERT_TRUE(answer && answer->success);
}

// An unusable partner token is dropped with a log line that names the key
// (not the value); the rest of the configuration is stored and opened.
TEST_F(SplashFixture, UnsendablePartnerTokensAreIgnoredWithALogLine) {
  std::vector<std::string> lines;
  // Collects every log line. The sink is reset before the first ASSERT, so an early return cannot
  // leave it writing into the destroyed vector.
  ekyc_sdk::log::setSink([&](ekyc_sdk::log::Level, std::string_view l) { lines.emplace_back(l); });
  auto answer = setConfig(json({{"env", "dev"}, {"hux_url", "https://p/"}, {"hux_token_key", "tk\r\nX-Evil: 1"},
                                {"hux_xcsrf_token", "cs-1234"}, {"screen_id", "/capture_front_id"}}));
  ekyc_sdk::log::setSink({});
  ASSERT_TRUE(answer && answer->success);
  EXPECT_EQ(scope->config().env(), QStringLiteral("dev"));
  // Only the bad token is dropped: hux_xcsrf_token, env and screen_id are still stored and acted
  // on. This differs from a bad header value, which refuses the whole message.
  EXPECT_EQ(scope->config().huxTokenKey(), std::nullopt);
  EXPECT_EQ(scope->config().huxXCsrfToken(), QStringLiteral("cs-1234"));
  EXPECT_EQ(navigator.ops, QStringList{"replace /capture_front_id"});
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  EXPECT_NE(all.find("\"hux_token_key\" cannot be sent as a header value; ignored"), std::string::npos) << all;
  // The log line names the key but must not echo the rejected value.
  EXPECT_EQ(all.find("X-Evil"), std::string::npos) << all;
}

// Two messages in a row, where the second carries only referral_code.
TEST_F(SplashFixture, ASecondConfigurationClearsWhatItDoesNotCarry) {
  setConfig(json({{"env", "dev"}, {"color", "#000000"}, {"logo_ratio", 3}, {"partner_code", "P"},
                  {"language", "en"}, {"logo", "https://a/b.png"}}));
  // A new configuration replaces the old one instead of merging into it.
  setConfig(json({{"referral_code", "R2"}}));
  const AppConfig& c = scope->config();
  EXPECT_EQ(c.env(), std::nullopt);
  EXPECT_EQ(c.color(), std::nullopt);
  EXPECT_EQ(c.logoRatio(), std::nullopt);
  EXPECT_EQ(c.partnerCode(), std::nullopt);
  EXPECT_EQ(c.language(), std::nullopt);
  // The logo has a fallback: with no "logo" key it reads the settings' defaultLogoUrl rather than
  // nullopt.
  EXPECT_EQ(c.logo(), scope->settings().defaultLogoUrl);
  EXPECT_EQ(c.referralCode(), QStringLiteral("R2"));
  // The step-one partner code is overwritten with an empty QString, not left at "P".
  EXPECT_EQ(scope->states().get<EKycStepOneNotifier>().partnerCode(), QString());
}

// Any method other than "set_config" answers success with a null result. Its payload is ignored
// even though it is a valid configuration.
TEST_F(SplashFixture, OtherMethodsAnswerEmptyAndChangeNothing) {
  auto answer = host.send("config", "something_else", Value(json({{"env", "dev"}})));
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->success);
  EXPECT_TRUE(answer->result.isNull());
  EXPECT_EQ(scope->config().env(), std::nullopt);
  EXPECT_TRUE(navigator.ops.isEmpty());
}

TEST_F(SplashFixture, AfterTheSplashPageIsGoneTheHandlerAnswersAnError) {
  // With the page destroyed, the host still routes "set_config", but the answer is now a failure
  // and nothing is stored.
  splash.reset();
  auto answer = setConfig(json({{"env", "dev"}, {"partner_code", "NEW"}}));
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->success);
  EXPECT_EQ(scope->config().env(), std::nullopt);
  // Still the fixture's marker, so the notifier was never touched.
  EXPECT_EQ(scope->states().get<EKycStepOneNotifier>().partnerCode(), QStringLiteral("before"));
  EXPECT_TRUE(navigator.ops.isEmpty());
}

TEST_F(SplashFixture, AScreenOutsideTheTableIsOpenedUnchecked) {
  // A screen_id outside the known routes is passed to the navigator as it stands.
  setConfig(json({{"screen_id", "/nowhere"}}));
  EXPECT_EQ(navigator.ops, QStringList{"replace /nowhere"});
}
