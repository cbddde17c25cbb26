#pragma once
// Reading of the two JSON texts the host hands the module: the configuration
// of "set_config" and the partner settings answered on "init_channel".
// Plain C++ (no Qt), so the fuzz build reads them exactly as the module does.
//
// Both texts get the limits of a service answer: at most maxBytes and the
// nesting depth of api::parseObject.  Values that become HTTP header values
// are checked here, where they enter: the partner code, campaign and device
// type refuse the whole configuration; an unusable partner token is dropped
// (stored as absent) and its key reported in `ignored` for the log.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ekyc::bridge {

struct HostConfigText {
  std::optional<std::string> partnerCode, color, deviceType, logo, referralCode, campaignId, env, screenId;
  std::optional<std::string> huxUrl, huxTokenKey, huxXCsrfToken, faceIdType, livenessType, language;
  std::optional<std::string> adjustAdid, adjustNetworkName, adjustCampaignName, adjustTrackerName,
      adjustAdgroupName, adjustCreativeName;
  // "logo_ratio": absent or null gives none, a number is taken as it is, any
  // other JSON value gives 1.0.
  std::optional<double> logoRatio;
  std::vector<std::string> ignored;  // keys whose values were dropped
};

// Throws api::ReadError, naming the reason (size, depth, not JSON, not an
// object, a key of the wrong type, a header value that cannot be sent).
HostConfigText readHostConfig(std::string_view text, std::size_t maxBytes);

struct PartnerSettingsText {
  std::optional<std::string> url, tokenKey, xCsrfToken;  // "hux_url", "hux_token_key", "hux_xcsrf_token"
  std::vector<std::string> ignored;                      // keys whose values were dropped
};

// Throws api::ReadError as readHostConfig does.
PartnerSettingsText readPartnerSettings(std::string_view text, std::size_t maxBytes);

}  // namespace ekyc::bridge
