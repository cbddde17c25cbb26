/*
 * Carries out basic access control: keys from the MRZ seed, the terminal's cryptogram, the check
 * of the chip's answer, and the SecureMessaging built from the session keys. performBac drives the
 * exchange: GET CHALLENGE yields the chip's 8-byte nonce, BacTerminal::start builds the 40-byte
 * cryptogram from it, and EXTERNAL AUTHENTICATE carries it to the chip. BacTerminal::finish then
 * verifies the reply. The same BacKeys and chip nonce must be passed to start and finish, and
 * finish reads the rndIfd and kIfd that start stored in the terminal.
 */
#include "bac.h"

#include "apdu.h"
#include "common/log.h"

namespace ekyc::chip {

// Counter 1 gives the encryption key and counter 2 the MAC key, each 16 bytes from deriveTdesKey.
BacKeys BacKeys::fromSeed(ByteView seed) {
  BacKeys k;
  k.kEnc = SecretBytes(deriveTdesKey(seed, 1));
  k.kMac = SecretBytes(deriveTdesKey(seed, 2));
  return k;
}

BacKeys BacKeys::fromMrz(const MrzKey& key) {
  // The seed is held in SecretBytes, so it is wiped once the keys are derived.
  SecretBytes seed = key.keySeed();
  return fromSeed(seed.view());
}

BacTerminal BacTerminal::start(const BacKeys& keys, ByteView rndIc, RandomSource& random) {
  BacTerminal t;
  t.rndIfd = random.bytes(8);
  t.kIfd = random.bytes(16);
  // If the random source gives too few bytes or the chip nonce is not 8 bytes, the cryptogram
  // stays empty; performBac treats any length other than 40 as failure.
  if (t.rndIfd.size() != 8 || t.kIfd.size() != 16 || rndIc.size() != 8) return t;
  // S is 8 + 8 + 16 = 32 bytes, four DES blocks, so encryption gives 32 bytes and the 8-byte MAC
  // brings the cryptogram to 40.
  Bytes s = concat({t.rndIfd, rndIc, t.kIfd});
  Bytes e = tdesEncrypt(keys.kEnc.view(), s);
  wipe(s);
  Bytes m = retailMac(keys.kMac.view(), e);
  t.cryptogram = concat({e, m});
  return t;
}

Result<std::unique_ptr<SecureMessaging>> BacTerminal::finish(const BacKeys& keys, ByteView rndIc,
                                                             ByteView answer) const {
  // The answer is E.IC (32 bytes) followed by M.IC (8 bytes); the MAC is checked before anything
  // is decrypted.
  if (answer.size() != 40) return Error{ErrorKind::BadResponse, "authentication answer has the wrong length"};
  ByteView eIc = answer.first(32), mIc = answer.subspan(32);
  if (!equalConstantTime(retailMac(keys.kMac.view(), eIc), mIc))
    return Error{ErrorKind::AccessDenied, "chip's authentication MAC does not verify"};
  Bytes r = tdesDecrypt(keys.kEnc.view(), eIc);
  // The plaintext must begin with the chip's nonce and then echo the terminal's nonce, which shows
  // the chip holds the same keys.
  if (r.size() != 32 || !equalConstantTime(ByteView(r).subspan(0, 8), rndIc) ||
      !equalConstantTime(ByteView(r).subspan(8, 8), rndIfd)) {
    wipe(r);
    return Error{ErrorKind::AccessDenied, "chip's authentication answer does not match the challenge"};
  }
  // The session seed is kIfd XOR the chip's key half, bytes 16 to 31 of the plaintext.
  Bytes seed(16);
  for (size_t i = 0; i < 16; ++i) seed[i] = uint8_t(kIfd[i] ^ r[16 + i]);
  wipe(r);
  // The send sequence counter is the last four bytes of the chip nonce followed by the last four
  // of the terminal nonce, eight bytes in all.
  Bytes ssc = concat({rndIc.subspan(4, 4), ByteView(rndIfd).subspan(4, 4)});
  auto sm = std::make_unique<SecureMessaging>(deriveTdesKey(seed, 1), deriveTdesKey(seed, 2), std::move(ssc));
  wipe(seed);
  return sm;
}

namespace {

bool refusesCryptogram(uint16_t sw) {
  // Chips say in different words that the cryptogram, so the MRZ key, was
  // wrong: verification failed (63xx), security status not satisfied (6982),
  // reference data unusable (6984), secure messaging data wrong (6988),
  // wrong data (6A80).  Length, instruction and order errors (6700, 6D00,
  // 6985) are the reader's and keep their own message.
  return (sw >> 8) == 0x63 || sw == 0x6982 || sw == 0x6984 || sw == 0x6988 || sw == 0x6A80;
}

}  // namespace

Result<std::unique_ptr<SecureMessaging>> performBac(Transceiver& link, const MrzKey& key, RandomSource& random) {
  CommandApdu challenge{0x00, 0x84, 0x00, 0x00, {}, 8};
  auto raw = link.transceive(challenge.encode());
  if (!raw) return raw.error();
  auto rsp = ResponseApdu::parse(*raw);
  if (!rsp) return rsp.error();
  if (!rsp->ok() || rsp->data.size() != 8)
    return Error{ErrorKind::BadResponse, "GET CHALLENGE refused (status " + swHex(rsp->sw) + ")", rsp->sw};
  Bytes rndIc = rsp->data;

  BacKeys keys = BacKeys::fromMrz(key);
  BacTerminal terminal = BacTerminal::start(keys, rndIc, random);
  // An empty cryptogram means start got too few random bytes.
  if (terminal.cryptogram.size() != 40) return Error{ErrorKind::BadResponse, "no random numbers for authentication"};
  CommandApdu auth{0x00, 0x82, 0x00, 0x00, terminal.cryptogram, 40};
  raw = link.transceive(auth.encode());
  if (!raw) return raw.error();
  rsp = ResponseApdu::parse(*raw);
  if (!rsp) return rsp.error();
  // Checked before the generic ok test, so a wrong MRZ key is reported as AccessDenied with a hint
  // rather than as a bad response.
  if (refusesCryptogram(rsp->sw))
    return Error{ErrorKind::AccessDenied, "access denied: check the document number and dates", rsp->sw};
  if (!rsp->ok()) return Error{ErrorKind::BadResponse, "EXTERNAL AUTHENTICATE refused (status " + swHex(rsp->sw) + ")", rsp->sw};
  auto sm = terminal.finish(keys, rndIc, rsp->data);
  wipe(rsp->data);
  if (sm) EKYC_LOG(Debug) << "chip: basic access control established";
  return sm;
}

}  // namespace ekyc::chip
