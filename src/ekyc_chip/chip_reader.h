#pragma once
// Reads the chip of an identity document over a Transceiver: basic access
// control, then EF.COM, EF.SOD and the wanted data groups under secure
// messaging.  A lost tag in the middle of a file is resumed: the card is
// brought back, the session set up again and the file read on from the offset
// reached.  Nothing read from the chip, nor the MRZ or a key, is ever logged.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bytes.h"
#include "crypto.h"
#include "lds.h"
#include "mrz_key.h"
#include "result.h"
#include "secure_messaging.h"
#include "transceiver.h"

namespace ekyc::chip {

struct ReadOptions {
  // Random numbers for the authentication; the system generator when null.
  RandomSource* random = nullptr;
  // Data groups read when EF.COM lists them (DG3 is never read: it needs
  // extended access control).
  std::vector<int> dataGroups = {1, 2, 13};
  // Bytes asked per READ BINARY: short APDUs, and extended ones when the link
  // carries them.  A chip that refuses a length gets smaller requests.
  uint32_t shortChunk = 223;
  uint32_t extendedChunk = 4096;
  bool allowExtendedLength = true;
  // Times the card may be lost and brought back during one read.
  int maxResumes = 3;
  // Called after every chunk: file name, bytes read, file length.
  std::function<void(const std::string& file, size_t done, size_t total)> progress;
};

// What happened to one file.
struct FileReport {
  std::string name;
  uint16_t fid = 0;
  bool present = false;
  size_t size = 0;
  std::chrono::microseconds elapsed{0};
  int chunks = 0;
  int resumes = 0;
  std::string error;  // empty when read whole
};

struct ChipContents {
  Bytes com, sod;
  std::map<int, Bytes> dataGroups;  // raw bytes, as read
  std::vector<int> listedDataGroups;
  // Data groups asked for and listed in EF.COM that could not be read: the
  // read is not whole while this is not empty.
  std::vector<int> missingDataGroups;
  std::vector<FileReport> files;
  std::vector<std::string> notes;
  bool paceOffered = false;
  std::string accessControl = "BAC";
};

class ChipReader {
public:
  ChipReader(Transceiver& link, ReadOptions options = {});
  ~ChipReader();

  // The whole read.  Fails when no session can be set up (wrong MRZ key, no
  // card), the link is lost beyond the resumes allowed, or EF.COM / DG1
  // cannot be read.  Other data groups the chip cannot give are named in
  // missingDataGroups and the notes.
  Result<ChipContents> read(const MrzKey& key);

private:
  Status establish();
  Result<Bytes> readFileResumable(uint16_t fid, FileReport& report);
  Status readFileFrom(uint16_t fid, Bytes& out, size_t& total, FileReport& report);
  Result<ResponseApdu> send(const CommandApdu& command);
  Status selectFile(uint16_t fid);
  void probeCardAccess(ChipContents& contents);

  Transceiver& link_;
  ReadOptions options_;
  std::unique_ptr<RandomSource> ownRandom_;
  std::optional<MrzKey> key_;
  std::unique_ptr<SecureMessaging> sm_;
  int resumesLeft_ = 0;
  bool extended_ = false;
};

}  // namespace ekyc::chip
