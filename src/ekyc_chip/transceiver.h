#pragma once
// The link to a chip: one APDU out, one answer back, or a typed link error
// (TagLost, Timeout, ReaderGone, ...).  The desktop reader, a phone's NFC
// stack and the simulated chip implement it.
#include "bytes.h"
#include "result.h"

namespace ekyc::chip {

class Transceiver {
public:
  virtual ~Transceiver() = default;
  // Sends a command APDU and returns the raw answer (data and status word).
  virtual Result<Bytes> transceive(ByteView command) = 0;
  // Brings the card back after a lost tag (waits for it, powers it up again).
  // The chip then starts from scratch: no selected file, no session.
  virtual Status reconnect() = 0;
  // Whether the link carries extended-length APDUs.
  virtual bool extendedLength() const { return false; }
};

}  // namespace ekyc::chip
