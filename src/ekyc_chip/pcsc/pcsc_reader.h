#pragma once
// Desktop NFC readers through PC/SC (pcsc-lite and the pcscd service):
// list the readers, wait for a card, exchange APDUs.  Every failure is a
// typed error: no service, no reader, no card, card moved, reader unplugged.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ekyc_chip/result.h"
#include "ekyc_chip/transceiver.h"

namespace ekyc::chip::pcsc {

// Maps a PC/SC return code to the reader's error kinds.
Error errorFromPcsc(long code, const std::string& what);

class PcscCard;

class PcscContext : public std::enable_shared_from_this<PcscContext> {
public:
  static Result<std::shared_ptr<PcscContext>> open();
  ~PcscContext();

  Result<std::vector<std::string>> listReaders();
  // Waits until a card is on the reader (the first reader when name is empty)
  // and connects to it.
  Result<std::unique_ptr<PcscCard>> waitForCard(const std::string& reader, std::chrono::milliseconds timeout);

  long handle() const { return context_; }

private:
  explicit PcscContext(long context) : context_(context) {}
  long context_;
};

class PcscCard final : public Transceiver {
public:
  PcscCard(std::shared_ptr<PcscContext> context, std::string reader, long card, unsigned long protocol,
           std::chrono::milliseconds waitOnReconnect);
  ~PcscCard() override;

  Result<Bytes> transceive(ByteView command) override;
  // Waits, up to the wait given to waitForCard, for the card to be back on the
  // reader (pcscd saw it leave and return, or an exchange works) and
  // connects again.
  Status reconnect() override;
  bool extendedLength() const override { return extended_; }
  // Extended-length APDUs are off unless the reader is known to carry them.
  void setExtendedLength(bool on) { extended_ = on; }
  const std::string& readerName() const { return reader_; }

private:
  std::shared_ptr<PcscContext> context_;
  std::string reader_;
  long card_;
  unsigned long protocol_;
  std::chrono::milliseconds waitOnReconnect_;
  bool extended_ = false;
};

}  // namespace ekyc::chip::pcsc
