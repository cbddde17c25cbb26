#pragma once
// Basic access control: the document keys from the MRZ, the mutual
// authentication (GET CHALLENGE, EXTERNAL AUTHENTICATE) and the session keys
// and send sequence counter that secure messaging starts from.
#include <memory>

#include "bytes.h"
#include "crypto.h"
#include "mrz_key.h"
#include "result.h"
#include "secure_messaging.h"
#include "transceiver.h"

namespace ekyc::chip {

// KEnc and KMAC derived from the MRZ key seed.
struct BacKeys {
  SecretBytes kEnc, kMac;
  static BacKeys fromSeed(ByteView seed);
  static BacKeys fromMrz(const MrzKey& key);
};

// The terminal's half of the authentication, split so tests can check each
// value of a worked example.
struct BacTerminal {
  Bytes rndIfd, kIfd;  // 8 and 16 random bytes
  Bytes cryptogram;    // E.IFD || M.IFD (40 bytes), sent in EXTERNAL AUTHENTICATE

  static BacTerminal start(const BacKeys& keys, ByteView rndIc, RandomSource& random);
  ~BacTerminal() { wipe(kIfd); wipe(rndIfd); }
  // Checks the chip's answer (E.IC || M.IC) and derives the session.
  Result<std::unique_ptr<SecureMessaging>> finish(const BacKeys& keys, ByteView rndIc, ByteView answer) const;
};

// Runs GET CHALLENGE and EXTERNAL AUTHENTICATE over the link.
Result<std::unique_ptr<SecureMessaging>> performBac(Transceiver& link, const MrzKey& key, RandomSource& random);

}  // namespace ekyc::chip
