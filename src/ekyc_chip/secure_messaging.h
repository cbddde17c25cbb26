#pragma once
// Secure messaging with two-key triple DES session keys: commands wrapped in
// DO87 (encrypted data), DO97 (Le) and DO8E (MAC); answers checked on their
// MAC over DO87/DO99 before anything in them is used.  The send sequence
// counter goes up by one before every MAC, command and answer alike.
#include <cstdint>

#include "apdu.h"
#include "bytes.h"
#include "result.h"

namespace ekyc::chip {

class SecureMessaging {
public:
  SecureMessaging(Bytes ksEnc, Bytes ksMac, Bytes ssc);
  ~SecureMessaging() { wipeKeys(); }
  SecureMessaging(const SecureMessaging&) = delete;
  SecureMessaging& operator=(const SecureMessaging&) = delete;

  // The protected form of a plain command.
  Bytes wrap(const CommandApdu& command);
  // Checks and opens the answer to the last wrapped command.  A bare status
  // word, a missing or wrong MAC, or 6987/6988 end the session: the keys are
  // wiped and every later call fails with SessionEnded.
  Result<ResponseApdu> unwrap(ByteView raw);

  bool active() const { return !ksEnc_.empty(); }
  const Bytes& ssc() const { return ssc_; }
  void wipeKeys();

  // Only for tests: the session keys still in memory.
  const Bytes& encKeyForTesting() const { return ksEnc_.bytes(); }

private:
  void incrementSsc();
  Error end(ErrorKind kind, std::string message, uint16_t sw = 0);

  SecretBytes ksEnc_, ksMac_;
  Bytes ssc_;
};

// Encodes a BER length (short or long form).
void appendBerLength(Bytes& out, size_t length);

}  // namespace ekyc::chip
