#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/log.h"
#include "fake_host.h"
#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "recording_navigator.h"
#include "test_services.h"
#include "splash/splash_screen.h"

using namespace ekyc;
using ekyc::testing::TestServices;

// A configuration with partner tokens goes through the host channel, the
// session token is stored, then a request's headers and an answer are logged
// the way the service clients do: none of the three values may reach a line.
TEST(Logging, TokensNeverReachTheLog) {
  TestServices scope;
  ekyc::testing::FakeHost host;
  ekyc::testing::RecordingNavigator nav;
  std::vector<std::string> lines;
  ekyc_sdk::log::setSink([&](ekyc_sdk::log::Level, std::string_view l) { lines.emplace_back(l); });
  ekyc_sdk::log::setMinLevel(ekyc_sdk::log::Level::Debug);

  const std::string partnerToken = "hux-partner-token-5f2a9c";
  const std::string csrfToken = "csrf-token-77e1b0";
  const std::string sessionToken = "eyJhbGciOiJIUzI1NiJ9.session.sig";

  SplashScreen splash(*scope);
  splash.start({});
  const std::string config = nlohmann::json({{"hux_token_key", partnerToken},
                                              {"hux_xcsrf_token", csrfToken},
                                              {"screen_id", "/capture_front_id"}})
                                 .dump();
  ASSERT_TRUE(host.send("config", "set_config", bridge::Value(config))->success);
  ekyc_sdk::log::debug("configuration: " + config);
  scope->data().setValue(QString::fromStdString(sessionToken));

  ekyc_sdk::log::debug("POST /lead/step-one headers: {Authorization: Bearer " + sessionToken + ", token-key: " + partnerToken +
             ", X-CSRF-TOKEN: " + csrfToken + "}");
  EKYC_LOG(Info) << "answer: {\"jwt\": \"" << sessionToken << "\"}";
  ekyc_sdk::log::setSink({});
  ekyc_sdk::log::setMinLevel(ekyc_sdk::log::Level::Info);

  ASSERT_GE(lines.size(), 3u);
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find(partnerToken), std::string::npos) << line;
    EXPECT_EQ(line.find(csrfToken), std::string::npos) << line;
    EXPECT_EQ(line.find(sessionToken), std::string::npos) << line;
  }
}

// A shipped build writes Info and above; Debug lines (request paths, masked
// answers) only when asked for.
TEST(Logging, ShippedDefaultLevelIsInfo) { EXPECT_EQ(ekyc_sdk::log::minLevel(), ekyc_sdk::log::Level::Info); }

TEST(Logging, SecretsOfAnyLengthAndTheirBeginningsAtTheEndOfALineAreMasked) {
  ekyc_sdk::log::addSecret("k9Q");
  ekyc_sdk::log::addSecret("tok-0123456789abcdef");
  const struct {
    std::string line;
    std::string expected;
  } cases[] = {
      {"short k9Q secret", "short *** secret"},
      {"whole tok-0123456789abcdef here", "whole *** here"},
      // A line cut inside the secret keeps none of it.
      {"cut at tok-0123", "cut at ***"},
      {"cut at tok-0123456789abcde", "cut at ***"},
      // Three characters tell nothing and may be an ordinary word.
      {"ends in tok", "ends in tok"},
      {"tok-0 in the middle stays", "tok-0 in the middle stays"},
  };
  for (const auto& c : cases) EXPECT_EQ(ekyc_sdk::log::redact(c.line), c.expected) << c.line;
}

TEST(Logging, ExcerptRedactsBeforeItCuts) {
  const std::string secret = "sess-" + std::string(40, 'z') + "-end";
  ekyc_sdk::log::addSecret(secret);
  const std::string text = std::string(100, 'a') + secret + std::string(100, 'b');
  for (std::size_t cut : {std::size_t(90), std::size_t(104), std::size_t(120), std::size_t(150), std::size_t(400)}) {
    const std::string line = ekyc_sdk::log::excerpt(text, cut);
    EXPECT_LE(line.size(), cut + std::string("…").size()) << cut;
    EXPECT_EQ(line.find("sess-"), std::string::npos) << cut << ": " << line;
    EXPECT_EQ(line.find("zzzz"), std::string::npos) << cut << ": " << line;
  }
  // Never in the middle of a UTF-8 character.
  EXPECT_EQ(ekyc_sdk::log::excerpt("Lỗi", 2), "L…");
}
