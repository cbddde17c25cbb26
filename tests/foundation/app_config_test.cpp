/*
 * Checks AppConfig through a TestServices scope, which provides the config and settings objects.
 * Each case fills an AppConfigValues, hands it to setConfig or setConfigHux, and reads back a
 * derived value: a colour parsed from text, a logo kept or replaced by the settings' default, a
 * banner height from the logo ratio, or the partner fields. The last test builds one scope per
 * platform and checks the camera controller options for card and liveness capture.
 */
#include <gtest/gtest.h>

#include "platform/platform_info.h"
#include "helpers/app_config.h"
#include "shell/module_settings.h"
#include "test_services.h"

using ekyc::AppConfig;
using ekyc::Services;
using ekyc::AppConfigValues;
using ekyc::testing::TestServices;

// Six hex digits get an opaque FF alpha, and eight are read with the alpha first ("80123456" gives
// 0x80123456). Every '#' is dropped wherever it stands, so "##12#3456" reads as "123456". Other
// lengths, non-hex letters, a "0x" or "+" prefix and full-width letters all give kFallbackGreen.
TEST(AppConfig, ColourTextsGiveTheirColourOrTheFallbackGreen) {
  const struct {
    const char* text;
    QRgb expected;
  } cases[] = {
      {"00FF00", 0xFF00FF00},   {"#123456", 0xFF123456}, {"##12#3456", 0xFF123456},
      {"80123456", 0x80123456}, {"#00000000", 0x00000000},
      {"abc", AppConfig::kFallbackGreen},       {"#abc", AppConfig::kFallbackGreen},
      {"12345G", AppConfig::kFallbackGreen},    {"", AppConfig::kFallbackGreen},
      {"1234567", AppConfig::kFallbackGreen},   {"+1234567", AppConfig::kFallbackGreen},
      {"0x123456", AppConfig::kFallbackGreen},  {"123456789", AppConfig::kFallbackGreen},
      {"ｆｆｆｆｆｆ", AppConfig::kFallbackGreen},
  };
  // One scope serves every case, so each setConfig call must replace the colour left by the case
  // before it.
  TestServices scope;
  for (const auto& c : cases) {
    AppConfigValues v;
    v.color = QString::fromUtf8(c.text);
    scope->config().setConfig(v);
    EXPECT_EQ(scope->config().getColor().rgba(), c.expected) << c.text;
  }
  // Empty values, with no colour at all, also fall back to green.
  scope->config().setConfig({});
  EXPECT_EQ(scope->config().getColor().rgba(), AppConfig::kFallbackGreen) << "no colour";
}

TEST(AppConfig, OnlyLogosStartingWithHttpAreKept) {
  TestServices scope;
  const QString fallback = scope->settings().defaultLogoUrl;
  const struct {
    std::optional<QString> given;
    QString stored;
  } cases[] = {
      {QStringLiteral("https://x/logo.png"), QStringLiteral("https://x/logo.png")},
      {QStringLiteral("http://x/l.png"), QStringLiteral("http://x/l.png")},
      {QStringLiteral("httpfoo"), QStringLiteral("httpfoo")},
      {QStringLiteral("HTTPS://x/l.png"), fallback},
      {QStringLiteral("ftp://x/l.png"), fallback},
      {QStringLiteral(""), fallback},
      {std::nullopt, fallback},
  };
  for (const auto& c : cases) {
    AppConfigValues v;
    v.logo = c.given;
    scope->config().setConfig(v);
    EXPECT_EQ(scope->config().logo(), c.stored) << c.given.value_or("<absent>").toStdString();
  }
}

// bannerHeight(400) is 400 / ratio + 8. A ratio of 4 gives 108 and 0.5 gives 808. An absent, zero
// or negative ratio divides by 3 instead, giving about 141.33.
TEST(AppConfig, BannerHeightDividesByTheRatioOrByThree) {
  TestServices scope;
  const struct {
    std::optional<double> ratio;
    double height;
  } cases[] = {{4.0, 108.0}, {std::nullopt, 400.0 / 3.0 + 8}, {0.0, 400.0 / 3.0 + 8}, {-2.0, 400.0 / 3.0 + 8}, {0.5, 808.0}};
  for (const auto& c : cases) {
    AppConfigValues v;
    v.logoRatio = c.ratio;
    scope->config().setConfig(v);
    EXPECT_DOUBLE_EQ(scope->config().bannerHeight(400), c.height);
  }
}

// setConfigHux overwrites the three partner fields even when one of them is nullopt, so
// "old-token" is cleared. env, which it does not take, stays "dev".
TEST(AppConfig, SetConfigHuxChangesOnlyThePartnerFields) {
  TestServices scope;
  AppConfigValues v;
  v.env = QStringLiteral("dev");
  v.huxUrl = QStringLiteral("https://old/");
  v.huxTokenKey = QStringLiteral("old-token");
  scope->config().setConfig(v);
  scope->config().setConfigHux(QStringLiteral("https://new/"), std::nullopt, QStringLiteral("csrf-1"));
  EXPECT_EQ(scope->config().env(), QStringLiteral("dev"));
  EXPECT_EQ(scope->config().huxUrl(), QStringLiteral("https://new/"));
  EXPECT_EQ(scope->config().huxTokenKey(), std::nullopt);
  EXPECT_EQ(scope->config().huxXCsrfToken(), QStringLiteral("csrf-1"));
}

// Card capture uses VeryHigh only on iOS and High elsewhere. Liveness capture uses High on every
// platform.
TEST(AppConfig, CameraPresetsDependOnPlatformAndScreen) {
  using ekyc::Platform;
  using ekyc::platform::ResolutionPreset;
  const struct {
    Platform platform;
    ResolutionPreset card, liveness;
  } cases[] = {
      {Platform::IOS, ResolutionPreset::VeryHigh, ResolutionPreset::High},
      {Platform::Android, ResolutionPreset::High, ResolutionPreset::High},
      {Platform::Other, ResolutionPreset::High, ResolutionPreset::High},
  };
  const ekyc_sdk::CameraDescription camera{"0", ekyc_sdk::LensDirection::Back, 90};
  for (const auto& c : cases) {
    // The platform is fixed when the scope is built, so each case needs its own TestServices.
    TestServices scope(c.platform);
    const auto card = scope->config().getCameraController(camera);
    const auto face = scope->config().getCameraControllerLiveness(camera);
    EXPECT_EQ(card.preset, c.card);
    EXPECT_EQ(face.preset, c.liveness);
    // Both controllers run without audio and without a forced frame format, on the camera passed
    // in.
    for (const auto& o : {card, face}) {
      EXPECT_FALSE(o.enableAudio);
      EXPECT_FALSE(o.frameFormat.has_value());
      EXPECT_EQ(o.camera.name, "0");
    }
  }
}
