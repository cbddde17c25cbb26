/*
 * Parses the host's configuration text and the partner settings text into optional text fields,
 * checking the size and then parsing a JSON object. readHostConfig walks kTextKeys, which pairs
 * each JSON key with a member pointer into HostConfigText and a kind saying how the value is
 * checked. readPartnerSettings reads its three keys directly with the same helpers. A header-kind
 * value that cannot be sent throws and refuses the whole text, while a token-kind value is dropped
 * and its key appended to ignored.
 */
#include "bridge/host_config.h"

#include <cstdint>

#include "api/models/header_value.h"
#include "api/models/json_reader.h"

namespace ekyc::bridge {
namespace {

api::Json parseHostText(std::string_view text, std::size_t maxBytes) {
  // The size is checked before parsing, so an oversized text is never parsed. A text of exactly
  // maxBytes passes.
  if (text.size() > maxBytes)
    throw api::ReadError("text of " + std::to_string(text.size()) + " bytes is larger than the " +
                         std::to_string(maxBytes) + " accepted");
  return api::parseObject(text);
}

std::optional<std::string> optionalText(const api::JsonReader& r, const char* key) {
  // An absent key gives nullopt; a present one is read through r.text.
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
  // Unlike headerText this never throws. Only the key name, never the value, goes to ignored, so
  // the log cannot carry the token.
  if (value && !api::isHeaderSafe(*value)) {
    ignored.emplace_back(key);
    return std::nullopt;
  }
  return value;
}

// Selects the helper for a key: Text is read unchecked, Header throws on an unsendable value, and
// Token drops it.
enum class Kind { Text, Header, Token };

struct TextKey {
  const char* key;
  // The HostConfigText member that receives the value, assigned through c.*member.
  std::optional<std::string> HostConfigText::*member;
  Kind kind;
};

using C = HostConfigText;
// Each key is read once, in this order, so when several header keys are bad the first listed one
// names the error.
const TextKey kTextKeys[] = {
    {"partner_code", &C::partnerCode, Kind::Header},
    {"color", &C::color, Kind::Text},
    {"device_type", &C::deviceType, Kind::Header},
    {"logo", &C::logo, Kind::Text},
    {"referral_code", &C::referralCode, Kind::Text},
    {"campaign_id", &C::campaignId, Kind::Header},
    {"env", &C::env, Kind::Text},
    {"screen_id", &C::screenId, Kind::Text},
    {"hux_url", &C::huxUrl, Kind::Text},
    {"hux_token_key", &C::huxTokenKey, Kind::Token},
    {"hux_xcsrf_token", &C::huxXCsrfToken, Kind::Token},
    {"faceIdType", &C::faceIdType, Kind::Text},
    {"liveness_type", &C::livenessType, Kind::Text},
    {"language", &C::language, Kind::Text},
    {"adjustAdid", &C::adjustAdid, Kind::Text},
    {"adjustNetworkName", &C::adjustNetworkName, Kind::Text},
    {"adjustCampaignName", &C::adjustCampaignName, Kind::Text},
    {"adjustTrackerName", &C::adjustTrackerName, Kind::Text},
    {"adjustAdgroupName", &C::adjustAdgroupName, Kind::Text},
    {"adjustCreativeName", &C::adjustCreativeName, Kind::Text},
};

}  // namespace

HostConfigText readHostConfig(std::string_view text, std::size_t maxBytes) {
  const api::Json doc = parseHostText(text, maxBytes);
  const api::JsonReader r(doc);
  HostConfigText c;
  for (const TextKey& k : kTextKeys) {
    // The member pointer lets one loop fill all twenty fields. Token keys append to c.ignored of
    // the same object being filled.
    c.*k.member = k.kind == Kind::Header  ? headerText(r, k.key)
                  : k.kind == Kind::Token ? tokenText(r, k.key, c.ignored)
                                          : optionalText(r, k.key);
  }
  // logo_ratio is read from the raw JSON rather than through the reader. A float is kept (2.5
  // stays 2.5), an integer such as 3 becomes 3.0, and a text such as "2" gives 1.0.
  if (r.has("logo_ratio")) {
    const api::Json& ratio = doc["logo_ratio"];
    // Unsigned is tested before integer because is_number_integer also holds for unsigned numbers.
    // Reading those as uint64 keeps values above the int64 range intact.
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
  // Only the three partner keys are read, and other keys are ignored. The url is not checked here;
  // requestPartnerConfig checks it.
  p.url = optionalText(r, "hux_url");
  p.tokenKey = tokenText(r, "hux_token_key", p.ignored);
  p.xCsrfToken = tokenText(r, "hux_xcsrf_token", p.ignored);
  return p;
}

}  // namespace ekyc::bridge
