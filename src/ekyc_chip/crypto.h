#pragma once
// The symmetric cryptography of basic access control and secure messaging:
// two-key triple DES in CBC mode, the ISO 9797-1 retail MAC (algorithm 3,
// padding method 2) and digests, all on OpenSSL 3's default provider.  The MAC
// is built from des-ede-cbc because single DES lives in the legacy provider.
#include <functional>
#include <optional>
#include <string_view>

#include "bytes.h"

namespace ekyc::chip {

// ISO 9797-1 padding method 2: 0x80 then zeros up to a multiple of 8.
Bytes padIso9797(ByteView data);
// Removes that padding; nullopt when it is malformed.
std::optional<Bytes> unpadIso9797(ByteView data);

// Two-key triple DES (16-byte key), CBC with a zero IV, no padding.
// Data must be a multiple of 8 bytes; an empty result means it was not or OpenSSL failed.
Bytes tdesEncrypt(ByteView key16, ByteView data);
Bytes tdesDecrypt(ByteView key16, ByteView data);

// Retail MAC of data padded with method 2 (the padding is added here).
Bytes retailMac(ByteView key16, ByteView data);

// Constant-time comparison of two byte strings of equal length.
bool equalConstantTime(ByteView a, ByteView b);

// Digest by OpenSSL name ("SHA1", "SHA256", ...); empty when the name is unknown.
Bytes digest(std::string_view name, ByteView data);

// Sets the low bit of every byte so that each has odd parity, as DES keys need.
void adjustDesParity(Bytes& key);

// Derives a 16-byte two-key triple DES key from a key seed and a counter
// (1 for encryption, 2 for MAC): SHA-1(seed || counter), parity adjusted.
Bytes deriveTdesKey(ByteView seed, uint32_t counter);

// Source of random bytes; tests inject fixed values to replay worked examples.
class RandomSource {
public:
  virtual ~RandomSource() = default;
  virtual Bytes bytes(size_t count) = 0;
};

// Random bytes from OpenSSL's generator.
class SystemRandom final : public RandomSource {
public:
  Bytes bytes(size_t count) override;
};

}  // namespace ekyc::chip
