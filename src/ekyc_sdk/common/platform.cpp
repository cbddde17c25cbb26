/*
 * Holds one process-wide platform value in an atomic, starting as the target chosen at build time.
 * set overrides it and reset restores the built-in value. Relaxed ordering is used, because the
 * value is read and written on its own without guarding other data.
 */
#include "common/platform.h"

#include <atomic>

namespace ekyc {
namespace {

constexpr Platform buildPlatform() {
#if defined(__APPLE__)
  return Platform::IOS;
#elif defined(__ANDROID__)
  return Platform::Android;
#else
  return Platform::Other;
#endif
}

std::atomic<Platform> g_platform{buildPlatform()};

}  // namespace

Platform PlatformInfo::current() { return g_platform.load(std::memory_order_relaxed); }
void PlatformInfo::set(Platform platform) { g_platform.store(platform, std::memory_order_relaxed); }
void PlatformInfo::reset() { g_platform.store(buildPlatform(), std::memory_order_relaxed); }

std::string_view PlatformInfo::name(Platform platform) {
  switch (platform) {
    case Platform::IOS: return "ios";
    case Platform::Android: return "android";
    case Platform::Other: return "other";
  }
  // Reached only for a value outside the three enumerators.
  return "other";
}

}  // namespace ekyc
