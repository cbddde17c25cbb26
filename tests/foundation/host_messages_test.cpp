/*
 * Checks the host messages built on the channels. requestPartnerConfig sends set_config on
 * init_channel and stores the hux URL, token key and CSRF token only from an answer that passes
 * its checks. sendCaptureResult and sendCaptureResultForReply send the result text as
 * close_capture and call the platform channel only on the text "true". sendSuccess wraps its text
 * in a map under "data". Every row builds a fresh TestServices and FakeHost, so stored config and
 * recorded calls cannot leak between rows.
 */
#include <gtest/gtest.h>

#include <string>

#include "bridge/host_messages.h"
#include "bridge/value_qt.h"
#include "fake_host.h"
#include "helpers/app_config.h"
#include "test_services.h"

using namespace ekyc;
using bridge::MethodResult;
using bridge::Value;
using ekyc::testing::FakeHost;
using ekyc::testing::TestServices;

TEST(PartnerConfig, InitChannelAnswerStoresTheThreeValuesOrNothing) {
  const struct {
    const char* name;
    MethodResult answer;
    bool stored;
    std::optional<QString> url, token, csrf;
    // Defaults to false, so only the rows that set it last allow plain http to loopback.
    bool allowPlainHttpToLoopback = false;
  } cases[] = {
      {"all three", MethodResult::success(Value(R"({"hux_url": "https://p/", "hux_token_key": "tk-1234", "hux_xcsrf_token": "cs-1234"})")),
       true, QStringLiteral("https://p/"), QStringLiteral("tk-1234"), QStringLiteral("cs-1234")},
      {"absent keys store absent", MethodResult::success(Value(R"({"hux_url": "https://p/"})")), true,
       QStringLiteral("https://p/"), std::nullopt, std::nullopt},
      {"not a text", MethodResult::success(Value::map({{"hux_url", "https://p/"}})), false,
       QStringLiteral("old-url"), QStringLiteral("old-token"), std::nullopt},
      {"not an object", MethodResult::success(Value("[1]")), false, QStringLiteral("old-url"),
       QStringLiteral("old-token"), std::nullopt},
      {"not JSON", MethodResult::success(Value("true")), false, QStringLiteral("old-url"), QStringLiteral("old-token"),
       std::nullopt},
      {"number for a key", MethodResult::success(Value(R"({"hux_url": 5})")), false, QStringLiteral("old-url"),
       QStringLiteral("old-token"), std::nullopt},
      {"host error", MethodResult::error("E"), false, QStringLiteral("old-url"), QStringLiteral("old-token"),
       std::nullopt},
      {"no host handler", MethodResult::notImplemented(), false, QStringLiteral("old-url"),
       QStringLiteral("old-token"), std::nullopt},
      // A token that cannot be a header value is dropped; the rest is stored.
      {"CR LF in the token", MethodResult::success(Value(R"({"hux_url": "https://p/", "hux_token_key": "tk\r\nX-Evil: 1", "hux_xcsrf_token": "cs-1234"})")),
       true, QStringLiteral("https://p/"), std::nullopt, QStringLiteral("cs-1234")},
      {"CSRF token too long", MethodResult::success(Value(R"({"hux_url": "https://p/", "hux_token_key": "tk-1234", "hux_xcsrf_token": ")" + std::string(9000, 'c') + "\"}")),
       true, QStringLiteral("https://p/"), QStringLiteral("tk-1234"), std::nullopt},
      // Answers get the limits of a service answer (here a 16 KiB cap).
      {"answer over the cap", MethodResult::success(Value(R"({"hux_url": "https://p/)" + std::string(17 * 1024, 'u') + "\"}")),
       false, QStringLiteral("old-url"), QStringLiteral("old-token"), std::nullopt},
      {"answer nested too deep", MethodResult::success(Value(R"({"hux_url": "https://p/", "x": )" + std::string(300, '[') + std::string(300, ']') + "}")),
       false, QStringLiteral("old-url"), QStringLiteral("old-token"), std::nullopt},
      // The tokens only ever go to an https address; plain http only to loopback in tests.
      {"http address", MethodResult::success(Value(R"({"hux_url": "http://p/", "hux_token_key": "tk-1234"})")),
       false, QStringLiteral("old-url"), QStringLiteral("old-token"), std::nullopt},
      {"http loopback outside tests", MethodResult::success(Value(R"({"hux_url": "http://127.0.0.1:8080/", "hux_token_key": "tk-1234"})")),
       false, QStringLiteral("old-url"), QStringLiteral("old-token"), std::nullopt},
      {"http loopback in tests", MethodResult::success(Value(R"({"hux_url": "http://127.0.0.1:8080/", "hux_token_key": "tk-1234"})")),
       true, QStringLiteral("http://127.0.0.1:8080/"), QStringLiteral("tk-1234"), std::nullopt, true},
      {"http elsewhere in tests", MethodResult::success(Value(R"({"hux_url": "http://p.example/", "hux_token_key": "tk-1234"})")),
       false, QStringLiteral("old-url"), QStringLiteral("old-token"), std::nullopt, true},
      {"no scheme", MethodResult::success(Value(R"({"hux_url": "p.example/api/", "hux_token_key": "tk-1234"})")),
       false, QStringLiteral("old-url"), QStringLiteral("old-token"), std::nullopt},
  };
  for (const auto& c : cases) {
    TestServices scope;
    FakeHost host;
    // Seeds old values so a refused answer can be seen to leave them untouched. The CSRF token
    // starts absent.
    scope->config().setConfigHux(QStringLiteral("old-url"), QStringLiteral("old-token"), std::nullopt);
    host.answer("init_channel", c.answer);
    std::optional<bool> stored;
    // 16 * 1024 is the answer cap, so the 17 KiB row goes over it. An accepted answer replaces all
    // three values, so a key missing from it clears the old one, as the "absent keys" row shows.
    bridge::requestPartnerConfig(scope->channels(), scope->config(), 16 * 1024, c.allowPlainHttpToLoopback,
                                 [&](bool s) { stored = s; });
    // The request carries a null argument; the values come only from the answer.
    ASSERT_EQ(host.callNames(), std::vector<std::string>{"init_channel/set_config"}) << c.name;
    EXPECT_TRUE(host.calls()[0].argument.isNull()) << c.name;
    EXPECT_EQ(stored, c.stored) << c.name;
    EXPECT_EQ(scope->config().huxUrl(), c.url) << c.name;
    EXPECT_EQ(scope->config().huxTokenKey(), c.token) << c.name;
    EXPECT_EQ(scope->config().huxXCsrfToken(), c.csrf) << c.name;
  }
}

TEST(CaptureResult, OnlyTheTextTrueDismissesTheModule) {
  const struct {
    const char* name;
    MethodResult answer;
    bool dismissed;
  } cases[] = {
      {"text true", MethodResult::success(Value("true")), true},
      {"boolean true", MethodResult::success(Value(true)), false},
      {"error", MethodResult::error("E"), false},
  };
  for (const auto& c : cases) {
    TestServices scope;
    FakeHost host;
    host.answer("close", "close_capture", c.answer);
    int agreed = 0;
    // The callback counts agreement and runs only on the text "true".
    bridge::sendCaptureResult(scope->channels(), QStringLiteral(R"({"front": {}})"), [&] { ++agreed; });
    EXPECT_EQ(bridge::toQString(host.calls()[0].argument), QStringLiteral(R"({"front": {}})")) << c.name;
    // Dismissal is one call on the platform channel, and none for a boolean or an error.
    EXPECT_EQ(host.callsOn("platform").size(), c.dismissed ? 1u : 0u) << c.name;
    EXPECT_EQ(agreed, c.dismissed ? 1 : 0) << c.name;
  }
}

// Pages that start a new attempt on "false" read the reply through the variant
// that hands it back; only the text "true" dismisses the module.
TEST(CaptureResult, ReplyVariantHandsBackTheReplyText) {
  const struct {
    const char* name;
    MethodResult answer;
    std::optional<QString> reply;
    bool dismissed;
  } cases[] = {
      {"text true", MethodResult::success(Value("true")), QStringLiteral("true"), true},
      {"text false", MethodResult::success(Value("false")), QStringLiteral("false"), false},
      {"other text", MethodResult::success(Value("later")), QStringLiteral("later"), false},
      {"boolean false", MethodResult::success(Value(false)), std::nullopt, false},
      {"error", MethodResult::error("E"), std::nullopt, false},
      {"no host handler", MethodResult::notImplemented(), std::nullopt, false},
  };
  for (const auto& c : cases) {
    TestServices scope;
    FakeHost host;
    host.answer("close", "close_capture", c.answer);
    int replies = 0;
    // Preset to "unset" so the rows that expect nullopt show the callback really passed nullopt.
    std::optional<QString> reply = QStringLiteral("unset");
    bridge::sendCaptureResultForReply(scope->channels(), QStringLiteral(R"({"screen_id": "/capture_liveness"})"),
                                      [&](const std::optional<QString>& r) {
                                        ++replies;
                                        reply = r;
                                        // The dismissal is asked for before the page acts on the reply.
                                        EXPECT_EQ(host.callsOn("platform").size(), c.dismissed ? 1u : 0u) << c.name;
                                      });
    EXPECT_EQ(bridge::toQString(host.calls()[0].argument), QStringLiteral(R"({"screen_id": "/capture_liveness"})"))
        << c.name;
    EXPECT_EQ(replies, 1) << c.name;
    EXPECT_EQ(reply, c.reply) << c.name;
    // The count after the callback matches the one seen inside it, so dismissal is asked for once
    // and not repeated.
    EXPECT_EQ(host.callsOn("platform").size(), c.dismissed ? 1u : 0u) << c.name;
  }
}

TEST(SuccessMessage, CarriesTheTextUnderData) {
  TestServices scope;
  FakeHost host;
  // The error is ignored: sendSuccess takes no callback, and the call is still recorded once.
  host.answer("success", MethodResult::error("ignored"));
  bridge::sendSuccess(scope->channels(), QStringLiteral(R"({"status": "SUCCESS"})"));
  ASSERT_EQ(host.callNames(), std::vector<std::string>{"success/success"});
  // The text goes as a text value under "data"; it is not parsed into a map.
  EXPECT_EQ(host.calls()[0].argument, Value::map({{"data", R"({"status": "SUCCESS"})"}}));
}
