#include "bridge/host_config.h"

#include <cstdint>

#include "api/models/header_value.h"
#include "api/models/json_reader.h"

namespace ekyc::bridge {
namespace {

api::Json parseHostText(std::string_view text, std::size_t maxBytes) {
  if (text.size() > maxBytes)
    throw api::ReadError("text of " + std::to_string(text.size()) + " bytes is larger than the " +
                         std::to_string(maxBytes) + " accepted");
  return api::parseObject(text);
}

std::optional<std::string> optionalText(const api::JsonReader& r, const char* key) {
  if (!r.has(key)) return std::nullopt;
  return r.text(key);
}

// A value sent as a header that the message cannot do without: refuses it.
std::optional<std::string> headerText(const api::JsonReader& r, const char* key) {
  auto value = optionalText(r, key);
  if (value && !api::isHeaderSafe(*value))
    throw api::ReadError(std::string("\"") + key + "\" cannot be sent as a header value");
  return value;
}

// A partner token: one that cannot be sent is dropped and reported.
std::optional<std::string> tokenText(const api::JsonReader& r, const char* key, std::vector<std::string>& ignored) {
  auto value = optionalText(r, key);
  if (value && !api::isHeaderSafe(*value)) {
    ignored.emplace_back(key);
    return std::nullopt;
  }
  return value;
}

}  // namespace

HostConfigText readHostConfig(std::string_view text, std::size_t maxBytes) {
  const api::Json doc = parseHostText(text, maxBytes);
  const api::JsonReader r(doc);
  HostConfigText c;
  c.partnerCode = headerText(r, "partner_code");
  c.color = optionalText(r, "color");
  c.deviceType = headerText(r, "device_type");
  c.logo = optionalText(r, "logo");
  c.referralCode = optionalText(r, "referral_code");
  c.campaignId = headerText(r, "campaign_id");
  c.env = optionalText(r, "env");
  c.screenId = optionalText(r, "screen_id");
  c.huxUrl = optionalText(r, "hux_url");
  c.huxTokenKey = tokenText(r, "hux_token_key", c.ignored);
  c.huxXCsrfToken = tokenText(r, "hux_xcsrf_token", c.ignored);
  c.faceIdType = optionalText(r, "faceIdType");
  c.livenessType = optionalText(r, "liveness_type");
  c.language = optionalText(r, "language");
  c.adjustAdid = optionalText(r, "adjustAdid");
  c.adjustNetworkName = optionalText(r, "adjustNetworkName");
  c.adjustCampaignName = optionalText(r, "adjustCampaignName");
  c.adjustTrackerName = optionalText(r, "adjustTrackerName");
  c.adjustAdgroupName = optionalText(r, "adjustAdgroupName");
  c.adjustCreativeName = optionalText(r, "adjustCreativeName");
  if (r.has("logo_ratio")) {
    const api::Json& ratio = doc["logo_ratio"];
    if (ratio.is_number_float())
      c.logoRatio = ratio.get<double>();
    else if (ratio.is_number_unsigned())
      c.logoRatio = static_cast<double>(ratio.get<std::uint64_t>());
    else if (ratio.is_number_integer())
      c.logoRatio = static_cast<double>(ratio.get<std::int64_t>());
    else
      c.logoRatio = 1.0;
  }
  return c;
}

PartnerSettingsText readPartnerSettings(std::string_view text, std::size_t maxBytes) {
  const api::Json doc = parseHostText(text, maxBytes);
  const api::JsonReader r(doc);
  PartnerSettingsText p;
  p.url = optionalText(r, "hux_url");
  p.tokenKey = tokenText(r, "hux_token_key", p.ignored);
  p.xCsrfToken = tokenText(r, "hux_xcsrf_token", p.ignored);
  return p;
}

}  // namespace ekyc::bridge
