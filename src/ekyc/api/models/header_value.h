#pragma once
// Texts that end up as HTTP header values (the session token, the partner
// tokens, the host's partner code, campaign and device type) are checked
// where they enter the module, with this one rule.
#include <cstddef>
#include <string_view>

namespace ekyc::api {

// Longer values are refused: no real token or code comes near it, and a
// server would refuse a header line of that length anyway.
inline constexpr std::size_t kMaxHeaderValueBytes = 8192;

inline bool hasControlCharacter(std::string_view text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return true;
  }
  return false;
}

// True for a text that may be sent as an HTTP header value: at most
// kMaxHeaderValueBytes and no control character (CR and LF above all, which
// would end the header and start another one, or a whole second request).
inline bool isHeaderSafe(std::string_view text) {
  return text.size() <= kMaxHeaderValueBytes && !hasControlCharacter(text);
}

}  // namespace ekyc::api
