#pragma once
// The platforms whose rules the module knows (request identity, closing
// sequence, camera presets).  Which one applies is a value of the services
// object, chosen by whoever builds it; this build's own is the default.
#include <string_view>

#include "common/platform.h"

namespace ekyc {

using Platform = ekyc_sdk::Platform;

class PlatformInfo {
public:
  // The platform this build targets.
  static Platform current() { return ekyc_sdk::buildPlatform(); }
  static std::string_view name(Platform platform) { return ekyc_sdk::platformName(platform); }
};

}  // namespace ekyc
