#pragma once
// The card side of a chip, in memory: basic access control, secure
// messaging and the files, with faults that can be switched on to see how
// the reader copes (tag lost mid-file, a small maximum Le, SELECT MF
// refused, a garbled MAC, no extended length).
#include <map>
#include <memory>
#include <optional>

#include "ekyc_chip/bytes.h"
#include "ekyc_chip/crypto.h"
#include "ekyc_chip/mrz_key.h"
#include "ekyc_chip/transceiver.h"

namespace ekyc::chip::sim {

struct ChipFaults {
  // The card leaves the field once, when a READ BINARY of this file reaches this offset.
  std::optional<std::pair<uint16_t, size_t>> loseTagAt;
  // The card leaves the field once, at this command (counted from 1 since power-up).
  int loseTagAtCommand = 0;
  // The command in flight when the card leaves comes back as an empty answer
  // (as some PC/SC drivers hand it over) instead of a lost tag.
  bool lossAsEmptyAnswer = false;
  // Status words without data to a protected command come back unprotected,
  // as many chips answer errors and warnings (6A82, 6282).
  bool bareErrorStatus = false;
  // How the chip refuses a wrong cryptogram in EXTERNAL AUTHENTICATE.
  uint16_t refuseCryptogramWith = 0x6300;
  // Largest Le the chip accepts; more is answered 6700 (under secure messaging).
  uint32_t maxLe = 256;
  // Extended-length APDUs: when false the chip answers them with a bare 6700.
  bool chipExtendedLength = false;
  // Extended length carried by the link (the reader's side).
  bool linkExtendedLength = false;
  // SELECT of the master file answered 6D00, as some cards do.
  bool rejectSelectMf = true;
  // The MAC of this protected answer (counted from 1, per session) has a byte flipped.
  int garbleMacOfAnswer = 0;
  // EF.CardAccess present (the chip offers PACE).
  bool offersPace = false;
};

class SimulatedChip final : public Transceiver {
public:
  // key: the MRZ key the chip was personalised with; files by file identifier.
  SimulatedChip(const MrzKey& key, std::map<uint16_t, Bytes> files, ChipFaults faults = {},
                RandomSource* random = nullptr);
  ~SimulatedChip() override;

  Result<Bytes> transceive(ByteView command) override;
  Status reconnect() override;
  bool extendedLength() const override { return faults_.linkExtendedLength; }

  ChipFaults& faults() { return faults_; }
  std::map<uint16_t, Bytes>& files() { return files_; }

  // What the reader did, for tests.
  int authentications() const { return authentications_; }
  int selectMfCount() const { return selectMf_; }
  int reconnects() const { return reconnects_; }
  int commands() const { return commands_; }
  size_t largestAnswer() const { return largestAnswer_; }

private:
  struct Command {
    uint8_t cla, ins, p1, p2;
    Bytes data;
    uint32_t ne = 0;
    bool extended = false;
  };
  static std::optional<Command> parse(ByteView raw);
  Bytes plain(const Command& c);
  Bytes secured(const Command& c);
  std::pair<Bytes, uint16_t> inner(const Command& c);
  void increment();

  Bytes kEnc_, kMac_;
  std::map<uint16_t, Bytes> files_;
  ChipFaults faults_;
  RandomSource* random_;
  std::unique_ptr<RandomSource> ownRandom_;

  bool removed_ = false, appSelected_ = false;
  Bytes rndIc_;
  SecretBytes ksEnc_, ksMac_;
  Bytes ssc_;
  std::optional<uint16_t> selected_;
  int answersInSession_ = 0;

  int authentications_ = 0, selectMf_ = 0, reconnects_ = 0, commands_ = 0, commandsSincePowerUp_ = 0;
  size_t largestAnswer_ = 0;
};

}  // namespace ekyc::chip::sim
