#pragma once
// The platform the module and its platform parts behave as (request identity, closing sequence,
// camera presets).  The value is process-wide and injectable so that tests and
// the demo can exercise the iOS and the Android behaviour on any machine; it
// starts as the platform this build targets.
#include <string_view>

#include "common/platform.h"

namespace ekyc {

using Platform = ekyc_sdk::Platform;

class PlatformInfo {
public:
  // The platform in force: the injected one, else the one this build targets.
  static Platform current();
  static bool isIOS() { return current() == Platform::IOS; }
  static bool isAndroid() { return current() == Platform::Android; }
  // Overrides the platform (tests, demo); reset() returns to the build's own.
  static void set(Platform platform);
  static void reset();
  static std::string_view name(Platform platform) { return ekyc_sdk::platformName(platform); }
};

// Sets a platform for the lifetime of a scope (tests).
class ScopedPlatform {
public:
  explicit ScopedPlatform(Platform p) { PlatformInfo::set(p); }
  ~ScopedPlatform() { PlatformInfo::reset(); }
  ScopedPlatform(const ScopedPlatform&) = delete;
  ScopedPlatform& operator=(const ScopedPlatform&) = delete;
};

}  // namespace ekyc
