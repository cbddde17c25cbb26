/*
 * Holds the platform in force in one process-wide atomic, first the build's own; set() replaces it
 * and reset() restores the build's.
 */
#include "platform/platform_info.h"

#include <atomic>

namespace ekyc {
namespace {

std::atomic<Platform> g_platform{ekyc_sdk::buildPlatform()};

}  // namespace

Platform PlatformInfo::current() { return g_platform.load(std::memory_order_relaxed); }
void PlatformInfo::set(Platform platform) { g_platform.store(platform, std::memory_order_relaxed); }
void PlatformInfo::reset() { g_platform.store(ekyc_sdk::buildPlatform(), std::memory_order_relaxed); }

}  // namespace ekyc
