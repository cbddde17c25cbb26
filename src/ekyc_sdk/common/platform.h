#pragma once
// Which phone platform the code runs for.  Some rules differ between iOS and
// Android (frame rotation, head-turn sign, request identity, closing); a desktop
// build is "Other".  The value is process-wide and injectable so that tests can
// exercise the iOS and the Android behaviour on any machine.
#include <string_view>

namespace ekyc {

enum class Platform { IOS, Android, Other };

class PlatformInfo {
public:
  // The platform in force: the injected one, else the one this build targets.
  static Platform current();
  static bool isIOS() { return current() == Platform::IOS; }
  static bool isAndroid() { return current() == Platform::Android; }
  // Overrides the platform (tests, demo); reset() returns to the build's own.
  static void set(Platform platform);
  static void reset();
  static std::string_view name(Platform platform);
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
