#pragma once
// Byte strings, hex, wiping and text helpers shared by the chip reader.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ekyc::chip {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

// Upper-case hex without separators.
std::string toHex(ByteView bytes);
// Reads hex digits, ignoring blanks; returns empty on an odd count or a bad digit.
Bytes fromHex(std::string_view hex);

Bytes concat(std::initializer_list<ByteView> parts);
inline ByteView view(const Bytes& b) { return {b.data(), b.size()}; }

// Overwrites memory in a way the optimiser keeps.
void wipe(void* data, size_t size);
inline void wipe(Bytes& b) { wipe(b.data(), b.size()); b.clear(); }
inline void wipe(std::string& s) { wipe(s.data(), s.size()); s.clear(); }

// A buffer wiped when it goes away, for keys and key material.
class SecretBytes {
public:
  SecretBytes() = default;
  explicit SecretBytes(Bytes b) : b_(std::move(b)) {}
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;
  SecretBytes(SecretBytes&& o) noexcept : b_(std::move(o.b_)) { o.b_.clear(); }
  SecretBytes& operator=(SecretBytes&& o) noexcept {
    if (this != &o) { wipe(b_); b_ = std::move(o.b_); o.b_.clear(); }
    return *this;
  }
  ~SecretBytes() { wipe(b_); }
  const Bytes& bytes() const { return b_; }
  Bytes& bytes() { return b_; }
  ByteView view() const { return {b_.data(), b_.size()}; }
  bool empty() const { return b_.empty(); }
  void clear() { wipe(b_); }

private:
  Bytes b_;
};

// Text as valid UTF-8: invalid sequences become U+FFFD.
std::string sanitizeUtf8(std::string_view text);
// UTF-16 big-endian (BMPString) to UTF-8.
std::string utf16beToUtf8(ByteView bytes);

}  // namespace ekyc::chip
