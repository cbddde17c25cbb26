#pragma once
// Which phone platform the code runs for.  Some rules differ between iOS and
// Android (frame rotation, head-turn sign); a desktop build is "Other".  The
// engine never reads a process-wide value: each capture screen passes the
// platform in its SdkConfig, which defaults to the one this build targets.
#include <string_view>

namespace ekyc_sdk {

enum class Platform { IOS, Android, Other };

// The platform this build targets.
constexpr Platform buildPlatform() {
#if defined(__APPLE__)
  return Platform::IOS;
#elif defined(__ANDROID__)
  return Platform::Android;
#else
  return Platform::Other;
#endif
}

// "ios", "android" or "other".
constexpr std::string_view platformName(Platform platform) {
  switch (platform) {
    case Platform::IOS: return "ios";
    case Platform::Android: return "android";
    case Platform::Other: return "other";
  }
  return "other";
}

}  // namespace ekyc_sdk
