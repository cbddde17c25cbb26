#pragma once
// Command and response APDUs (ISO 7816-4), short and extended length.
#include <cstdint>
#include <optional>

#include "bytes.h"
#include "result.h"

namespace ekyc::chip {

struct CommandApdu {
  uint8_t cla = 0, ins = 0, p1 = 0, p2 = 0;
  Bytes data;
  // Number of response bytes expected (Ne); 256 and 65536 are the short and
  // extended maximums (encoded as 00 and 0000).
  std::optional<uint32_t> ne;

  // Extended length is needed when the data exceed 255 bytes or Ne exceeds 256.
  bool needsExtended() const { return data.size() > 255 || (ne && *ne > 256); }
  Bytes encode() const;
};

struct ResponseApdu {
  Bytes data;
  uint16_t sw = 0;
  bool ok() const { return sw == 0x9000; }
  static Result<ResponseApdu> parse(ByteView raw);
};

std::string swHex(uint16_t sw);

}  // namespace ekyc::chip
