// Feeds arbitrary bytes to the readers of the host's texts, the way they
// arrive.  The first byte chooses the road:
//   0  the rest is a "set_config" text
//   1  the rest is an "init_channel" answer text
//   2  the rest is a method call of the standard codec whose text argument
//      is read as a "set_config" text (what the splash handler does)
//   3  the rest is a success envelope whose text result is read as an
//      "init_channel" answer
// Each text is read or refused with ReadError; anything else is a fault.  What
// is read must hold only header values that can be sent, and must have kept
// to the size and depth limits.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "api/models/header_value.h"
#include "api/models/json_reader.h"
#include "bridge/host_config.h"
#include "bridge/standard_codec.h"

using namespace ekyc;

namespace {

// Small enough that libFuzzer's inputs reach it.
constexpr std::size_t kMaxBytes = 2048;

void check(bool ok) {
  if (!ok) std::abort();
}

void checkHeader(const std::optional<std::string>& value) {
  if (value) check(api::isHeaderSafe(*value));
}

void checkIgnored(const std::vector<std::string>& ignored) {
  for (const auto& key : ignored) check(key == "hux_token_key" || key == "hux_xcsrf_token");
}

void readConfig(std::string_view text) {
  try {
    const bridge::HostConfigText c = bridge::readHostConfig(text, kMaxBytes);
    check(text.size() <= kMaxBytes && api::jsonDepthWithin(text, api::maxJsonDepth));
    for (const auto* v : {&c.partnerCode, &c.campaignId, &c.deviceType, &c.huxTokenKey, &c.huxXCsrfToken})
      checkHeader(*v);
    checkIgnored(c.ignored);
  } catch (const api::ReadError& e) {
    check(e.what()[0] != '\0');
  }
}

void readPartner(std::string_view text) {
  try {
    const bridge::PartnerSettingsText p = bridge::readPartnerSettings(text, kMaxBytes);
    check(text.size() <= kMaxBytes && api::jsonDepthWithin(text, api::maxJsonDepth));
    checkHeader(p.tokenKey);
    checkHeader(p.xCsrfToken);
    checkIgnored(p.ignored);
  } catch (const api::ReadError& e) {
    check(e.what()[0] != '\0');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t road = data[0] % 4;
  ++data;
  --size;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  switch (road) {
    case 0: readConfig(bytes); break;
    case 1: readPartner(bytes); break;
    case 2:
      if (auto call = bridge::codec::decodeMethodCall(data, size))
        if (const std::string* text = call->argument.string()) readConfig(*text);
      break;
    default:
      if (auto env = bridge::codec::decodeEnvelope(data, size))
        if (env->success)
          if (const std::string* text = env->result.string()) readPartner(*text);
      break;
  }
  return 0;
}
