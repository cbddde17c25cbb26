/*
 * Implements the shared byte helpers: names for error kinds, hex conversion, concatenation, and
 * wiping through OpenSSL's cleanse. It also holds two text routines that turn chip text into
 * UTF-8. sanitizeUtf8 and utf16beToUtf8 never fail: each replaces what it cannot decode with
 * U+FFFD and goes on, so their output is always valid UTF-8.
 */
#include "bytes.h"

#include <openssl/crypto.h>

#include "result.h"

namespace ekyc::chip {

const char* errorKindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::InvalidMrz: return "invalid_mrz";
    case ErrorKind::AccessDenied: return "access_denied";
    case ErrorKind::TagLost: return "tag_lost";
    case ErrorKind::Timeout: return "timeout";
    case ErrorKind::ReaderGone: return "reader_gone";
    case ErrorKind::NoReader: return "no_reader";
    case ErrorKind::NoCard: return "no_card";
    case ErrorKind::ServiceUnavailable: return "service_unavailable";
    case ErrorKind::SessionEnded: return "session_ended";
    case ErrorKind::BadMac: return "bad_mac";
    case ErrorKind::FileNotFound: return "file_not_found";
    case ErrorKind::BadResponse: return "bad_response";
    case ErrorKind::BadData: return "bad_data";
    case ErrorKind::TrustStore: return "trust_store";
    case ErrorKind::Unsupported: return "unsupported";
  }
  // Reached only for a value outside the listed enumerators.
  return "unknown";
}

std::string toHex(ByteView bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // Two digits per byte, high nibble first: 0x3A becomes "3A".
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

Bytes fromHex(std::string_view hex) {
  Bytes out;
  // high holds the first digit of a pair until its partner arrives; -1 means no digit is pending.
  int high = -1;
  for (char c : hex) {
    int v;
    // Blanks are skipped anywhere, even between the two digits of one byte; any other non-hex
    // character empties the whole result.
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else if (c == ' ' || c == '\n' || c == '\t') continue;
    else return {};
    if (high < 0) high = v;
    else { out.push_back(uint8_t(high << 4 | v)); high = -1; }
  }
  // A digit left alone at the end means an odd count, so the partial result is discarded.
  if (high >= 0) return {};
  return out;
}

Bytes concat(std::initializer_list<ByteView> parts) {
  size_t n = 0;
  // Summing first lets one reserve cover all the parts.
  for (auto p : parts) n += p.size();
  Bytes out;
  out.reserve(n);
  for (auto p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

void wipe(void* data, size_t size) {
  // A null pointer or a zero size does nothing.
  if (data && size) OPENSSL_cleanse(data, size);
}

namespace {
// Encodes a code point in 1 to 4 bytes chosen by range; for example U+00E9 takes the two-byte
// branch and gives C3 A9.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(char(cp));
  } else if (cp < 0x800) {
    out.push_back(char(0xC0 | cp >> 6));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(char(0xE0 | cp >> 12));
    out.push_back(char(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(char(0xF0 | cp >> 18));
    out.push_back(char(0x80 | (cp >> 12 & 0x3F)));
    out.push_back(char(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  }
}
}  // namespace

std::string sanitizeUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    uint8_t c = uint8_t(text[i]);
    // The lead byte fixes the length: 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is 4. Continuation
    // bytes and F8 to FF give 0 and are invalid.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // cp starts from the lead byte's payload bits, and each continuation byte shifts in six more.
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool good = len > 0 && i + len <= text.size();
    for (size_t k = 1; good && k < len; ++k) {
      uint8_t cc = uint8_t(text[i + k]);
      if ((cc & 0xC0) != 0x80) good = false;
      else cp = cp << 6 | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are invalid too.
    if (good && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
                 (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF))
      good = false;
    if (good) {
      if (cp == 0) out += "\xEF\xBF\xBD";  // NUL would cut C strings downstream
      else out.append(text.substr(i, len));
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      // Only one byte is skipped on error, so the next byte is examined afresh and each skipped
      // byte yields one U+FFFD.
      ++i;
    }
  }
  return out;
}

std::string utf16beToUtf8(ByteView bytes) {
  std::string out;
  size_t i = 0;
  // Reads one big-endian 16-bit unit per pass; a lone trailing byte is left for after the loop.
  while (i + 1 < bytes.size()) {
    uint32_t u = uint32_t(bytes[i]) << 8 | bytes[i + 1];
    i += 2;
    // A high surrogate followed by a low one combines: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = U+1F600.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < bytes.size()) {
      uint32_t lo = uint32_t(bytes[i]) << 8 | bytes[i + 1];
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        i += 2;
        appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        continue;
      }
    }
    // Unpaired surrogates and NUL become U+FFFD; the unit after an unpaired high surrogate is read
    // on its own in the next pass.
    if ((u >= 0xD800 && u <= 0xDFFF) || u == 0) appendUtf8(out, 0xFFFD);
    else appendUtf8(out, u);
  }
  // An odd byte count leaves one byte over, which becomes U+FFFD.
  if (i < bytes.size()) appendUtf8(out, 0xFFFD);
  return out;
}

}  // namespace ekyc::chip
