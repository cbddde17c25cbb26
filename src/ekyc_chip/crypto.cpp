/*
 * Builds the BAC and secure messaging primitives on OpenSSL's EVP interface. tdesCbc is the one
 * cipher routine: tdesEncrypt, tdesDecrypt and retailMac all go through it with padding off. It
 * returns an empty buffer on any size error or OpenSSL failure, which callers check by length.
 * deriveTdesKey chains digest and adjustDesParity to turn a key seed into a two-key triple DES key
 * with correct parity.
 */
#include "crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <string>

namespace ekyc::chip {
namespace {

struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// Fetched once: implicit fetching on every call costs more than the cipher itself.
const EVP_CIPHER* tdesCbc() {
  // Fetched once per process and kept; if the fetch fails, every tdesCbc call returns empty.
  static EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "DES-EDE-CBC", nullptr);
  return cipher;
}

Bytes tdesCbc(ByteView key16, ByteView iv8, ByteView data, bool encrypt) {
  // Wrong key or IV sizes, and data that are not a multiple of 8, are rejected before OpenSSL is
  // called.
  if (key16.size() != 16 || iv8.size() != 8 || data.size() % 8 != 0 || !tdesCbc()) return {};
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_CipherInit_ex2(ctx.get(), tdesCbc(), key16.data(), iv8.data(), encrypt ? 1 : 0, nullptr) != 1)
    return {};
  // Padding is off because callers pad with ISO 9797 themselves, so an 8-byte multiple in gives
  // the same length out.
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  // One spare block leaves room for EVP_CipherFinal_ex; the buffer is trimmed to n + tail
  // afterwards.
  Bytes out(data.size() + 8);
  int n = 0, tail = 0;
  // Update is skipped for empty data; with padding off, the result is then empty.
  if (!data.empty() && EVP_CipherUpdate(ctx.get(), out.data(), &n, data.data(), int(data.size())) != 1) return {};
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail) != 1) return {};
  out.resize(size_t(n + tail));
  return out;
}

const uint8_t kZeroIv[8] = {};

}  // namespace

Bytes padIso9797(ByteView data) {
  Bytes out(data.begin(), data.end());
  out.push_back(0x80);
  while (out.size() % 8) out.push_back(0);
  return out;
}

// Trailing zeros are skipped back to the 0x80 marker, and the marker plus the zeros must span at
// most 8 bytes: 41 42 80 00 00 00 00 00 yields 41 42.
std::optional<Bytes> unpadIso9797(ByteView data) {
  size_t i = data.size();
  while (i > 0 && data[i - 1] == 0) --i;
  if (i == 0 || data[i - 1] != 0x80 || data.size() - (i - 1) > 8) return std::nullopt;
  return Bytes(data.begin(), data.begin() + (i - 1));
}

Bytes tdesEncrypt(ByteView key16, ByteView data) { return tdesCbc(key16, kZeroIv, data, true); }
Bytes tdesDecrypt(ByteView key16, ByteView data) { return tdesCbc(key16, kZeroIv, data, false); }

// For example, 10 bytes pad to 16. The first block is chained with K1||K1, and the second with
// K1||K2 using that result as IV, giving an 8-byte MAC.
Bytes retailMac(ByteView key16, ByteView data) {
  if (key16.size() != 16) return {};
  Bytes padded = padIso9797(data);
  // Single DES with K1 over all blocks but the last is triple DES with K1||K1.
  uint8_t k1k1[16];
  std::copy(key16.begin(), key16.begin() + 8, k1k1);
  std::copy(key16.begin(), key16.begin() + 8, k1k1 + 8);
  Bytes iv(kZeroIv, kZeroIv + 8);
  if (padded.size() > 8) {
    Bytes head = tdesCbc(ByteView(k1k1, 16), iv, ByteView(padded.data(), padded.size() - 8), true);
    if (head.empty()) return {};
    // The last cipher block of the head becomes the IV of the final step.
    iv.assign(head.end() - 8, head.end());
  }
  wipe(k1k1, sizeof k1k1);
  // The last block: E(K1, D(K2, E(K1, x XOR h))) is triple DES with K1||K2.
  return tdesCbc(key16, iv, ByteView(padded.data() + padded.size() - 8, 8), true);
}

bool equalConstantTime(ByteView a, ByteView b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

Bytes digest(std::string_view name, ByteView data) {
  // Fetched on each call and freed afterwards; an unknown name gives an empty result.
  EVP_MD* md = EVP_MD_fetch(nullptr, std::string(name).c_str(), nullptr);
  if (!md) return {};
  Bytes out(size_t(EVP_MD_get_size(md)));
  unsigned int n = 0;
  bool ok = EVP_Digest(data.data(), data.size(), out.data(), &n, md, nullptr) == 1;
  EVP_MD_free(md);
  if (!ok) return {};
  out.resize(n);
  return out;
}

void adjustDesParity(Bytes& key) {
  for (auto& b : key) {
    // The low bit is recomputed from the upper seven: 0x06 has two set bits and becomes 0x07,
    // while 0x02 stays 0x02.
    uint8_t v = b & 0xFE;
    int ones = __builtin_popcount(v);
    b = uint8_t(v | (ones % 2 == 0 ? 1 : 0));
  }
}

Bytes deriveTdesKey(ByteView seed, uint32_t counter) {
  Bytes d(seed.begin(), seed.end());
  // The counter is appended big-endian, so 1 adds 00 00 00 01.
  d.push_back(uint8_t(counter >> 24));
  d.push_back(uint8_t(counter >> 16));
  d.push_back(uint8_t(counter >> 8));
  d.push_back(uint8_t(counter));
  Bytes h = digest("SHA1", d);
  wipe(d);
  // SHA-1 gives 20 bytes; the first 16 form the two DES keys.
  Bytes key(h.begin(), h.begin() + 16);
  wipe(h);
  adjustDesParity(key);
  return key;
}

Bytes SystemRandom::bytes(size_t count) {
  Bytes out(count);
  // On generator failure the result is empty rather than short; BacTerminal::start checks the
  // lengths.
  if (count && RAND_bytes(out.data(), int(count)) != 1) return {};  // callers check the length
  return out;
}

}  // namespace ekyc::chip
