/*
 * Builds command APDUs into bytes and splits answers into data and status word, in ISO 7816-4
 * form.
 */
#include "apdu.h"

namespace ekyc::chip {

Bytes CommandApdu::encode() const {
  Bytes out{cla, ins, p1, p2};
  // In extended form Lc is a zero byte plus two length bytes, and Le is two bytes, led by its own
  // zero only when there is no data. Ne from 65536 up becomes 0000, and 256 in short form becomes
  // 00. Example: 3 data bytes with Ne 256 in short form give CLA INS P1 P2 03 d d d 00.
  bool ext = needsExtended();
  if (!data.empty()) {
    if (ext) {
      out.push_back(0);
      out.push_back(uint8_t(data.size() >> 8));
      out.push_back(uint8_t(data.size()));
    } else {
      out.push_back(uint8_t(data.size()));
    }
    out.insert(out.end(), data.begin(), data.end());
  }
  if (ne) {
    if (ext) {
      if (data.empty()) out.push_back(0);
      uint32_t v = *ne >= 65536 ? 0 : *ne;
      out.push_back(uint8_t(v >> 8));
      out.push_back(uint8_t(v));
    } else {
      out.push_back(uint8_t(*ne >= 256 ? 0 : *ne));
    }
  }
  return out;
}

Result<ResponseApdu> ResponseApdu::parse(ByteView raw) {
  // Every answer carries a status word; a link that hands back nothing lost the card.
  if (raw.empty()) return Error{ErrorKind::TagLost, "the card gave no answer: it left the field"};
  if (raw.size() < 2) return Error{ErrorKind::BadResponse, "answer shorter than a status word"};
  ResponseApdu r;
  // The last two bytes are SW1 and SW2; everything before them is the data.
  r.data.assign(raw.begin(), raw.end() - 2);
  r.sw = uint16_t(raw[raw.size() - 2] << 8 | raw[raw.size() - 1]);
  return r;
}

std::string swHex(uint16_t sw) {
  uint8_t b[2] = {uint8_t(sw >> 8), uint8_t(sw)};
  return toHex(ByteView(b, 2));
}

}  // namespace ekyc::chip
