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

  ASSERT_GE(lines.size(), 3u);
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find(partnerToken), std::string::npos) << line;
    EXPECT_EQ(line.find(csrfToken), std::string::npos) << line;
    EXPECT_EQ(line.find(sessionToken), std::string::npos) << line;
  }
}
