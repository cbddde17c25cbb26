/*
 * Implements secure messaging with 3DES session keys: wrap protects a command APDU, and unwrap
 * checks and decrypts the answer. Each of them increments the send sequence counter before
 * computing a retail MAC over it, so every wrap must be followed by one unwrap to keep step with
 * the chip's counter. Every unwrap failure goes through end(), which wipes the keys and the
 * counter.
 */
#include "secure_messaging.h"

#include "crypto.h"
#include "tlv.h"

namespace ekyc::chip {

void appendBerLength(Bytes& out, size_t length) {
  // Example: 200 gives 81 C8, and 300 gives 82 01 2C.
  if (length < 0x80) {
    out.push_back(uint8_t(length));
  } else if (length <= 0xFF) {
    out.push_back(0x81);
    out.push_back(uint8_t(length));
  } else if (length <= 0xFFFF) {
    out.push_back(0x82);
    out.push_back(uint8_t(length >> 8));
    out.push_back(uint8_t(length));
  } else {
    out.push_back(0x83);
    out.push_back(uint8_t(length >> 16));
    out.push_back(uint8_t(length >> 8));
    out.push_back(uint8_t(length));
  }
}

SecureMessaging::SecureMessaging(Bytes ksEnc, Bytes ksMac, Bytes ssc)
    : ksEnc_(std::move(ksEnc)), ksMac_(std::move(ksMac)), ssc_(std::move(ssc)) {}

void SecureMessaging::wipeKeys() {
  ksEnc_.clear();
  ksMac_.clear();
  wipe(ssc_);
}

void SecureMessaging::incrementSsc() {
  // Big-endian increment with carry: ...00 FF becomes ...01 00, and all FF bytes wrap to zero.
  for (size_t i = ssc_.size(); i-- > 0;)
    if (++ssc_[i] != 0) break;
}

Error SecureMessaging::end(ErrorKind kind, std::string message, uint16_t sw) {
  wipeKeys();
  return Error{kind, std::move(message), sw};
}

Bytes SecureMessaging::wrap(const CommandApdu& command) {
  if (!active()) return {};
  // Setting the 0x0C bits in CLA marks the command as protected; the padded header is the first
  // block of MAC input.
  Bytes header = padIso9797(Bytes{uint8_t(command.cla | 0x0C), command.ins, command.p1, command.p2});
  Bytes do87, do97;
  if (!command.data.empty()) {
    Bytes padded = padIso9797(command.data);
    Bytes enc = tdesEncrypt(ksEnc_.view(), padded);
    wipe(padded);
    do87.push_back(0x87);
    // The length counts the 01 padding-indicator byte plus the ciphertext.
    appendBerLength(do87, enc.size() + 1);
    do87.push_back(0x01);
    do87.insert(do87.end(), enc.begin(), enc.end());
  }
  bool extended = command.needsExtended();
  if (command.ne) {
    do97.push_back(0x97);
    if (extended) {
      // Ne of 65536 or more is sent as 0 in two bytes; in short form 256 is sent as 0.
      uint32_t v = *command.ne >= 65536 ? 0 : *command.ne;
      do97.push_back(2);
      do97.push_back(uint8_t(v >> 8));
      do97.push_back(uint8_t(v));
    } else {
      do97.push_back(1);
      do97.push_back(uint8_t(*command.ne >= 256 ? 0 : *command.ne));
    }
  }
  // The counter rises before the MAC, so the first command uses the initial SSC plus one.
  incrementSsc();
  Bytes mac = retailMac(ksMac_.view(), concat({ssc_, header, do87, do97}));
  CommandApdu out;
  out.cla = uint8_t(command.cla | 0x0C);
  out.ins = command.ins;
  out.p1 = command.p1;
  out.p2 = command.p2;
  out.data = concat({do87, do97, Bytes{0x8E, 0x08}, mac});
  // The protected command asks for the most data its length form allows.
  out.ne = extended || out.data.size() > 255 ? 65536 : 256;
  return out.encode();
}

Result<ResponseApdu> SecureMessaging::unwrap(ByteView raw) {
  if (!active()) return Error{ErrorKind::SessionEnded, "secure messaging session already ended"};
  auto plain = ResponseApdu::parse(raw);
  if (!plain) return end(plain.error().kind, plain.error().message);
  uint16_t sw = plain->sw;
  if (sw == 0x6987 || sw == 0x6988)
    return end(ErrorKind::SessionEnded, "chip ended secure messaging (status " + swHex(sw) + ")", sw);
  // A bare status word with no data objects, in answer to a protected command, ends the session.
  if (plain->data.empty())
    return end(ErrorKind::SessionEnded, "unprotected status " + swHex(sw) + " to a protected command", sw);

  ByteView body = plain->data;
  ByteView do87Whole, do87Value, do99Whole, do99Value, mac;
  TlvReader reader(body);
  while (!reader.atEnd()) {
    auto tlv = reader.next();
    if (!tlv) return end(ErrorKind::BadResponse, "malformed protected answer");
    if (tlv->tag == 0x87) { do87Whole = tlv->whole; do87Value = tlv->value; }
    else if (tlv->tag == 0x99) { do99Whole = tlv->whole; do99Value = tlv->value; }
    else if (tlv->tag == 0x8E) { mac = tlv->value; if (!reader.atEnd()) return end(ErrorKind::BadResponse, "data after the MAC"); }
    else return end(ErrorKind::BadResponse, "unexpected object in a protected answer");
  }
  if (mac.size() != 8) return end(ErrorKind::BadMac, "protected answer without a MAC");
  incrementSsc();
  // The MAC covers the counter and the full encodings of DO'87' and DO'99'; absent objects add
  // nothing.
  Bytes expected = retailMac(ksMac_.view(), concat({ssc_, do87Whole, do99Whole}));
  if (!equalConstantTime(expected, mac)) return end(ErrorKind::BadMac, "answer MAC does not verify");

  // Without DO'99' the status word would travel outside the MAC, where
  // anyone on the link could change it.
  if (do99Whole.empty()) return end(ErrorKind::BadMac, "protected answer without a status object: its status is not covered by the MAC");
  if (do99Value.size() != 2) return end(ErrorKind::BadResponse, "malformed status object");
  ResponseApdu out;
  out.sw = uint16_t(do99Value[0] << 8 | do99Value[1]);
  if (!do87Value.empty()) {
    // Needs the 01 indicator followed by whole 8-byte blocks, so the value is 9, 17, 25 or more
    // bytes.
    if (do87Value[0] != 0x01 || (do87Value.size() - 1) % 8 != 0 || do87Value.size() < 9)
      return end(ErrorKind::BadResponse, "malformed encrypted data object");
    Bytes dec = tdesDecrypt(ksEnc_.view(), do87Value.subspan(1));
    auto unpadded = unpadIso9797(dec);
    wipe(dec);
    if (!unpadded) return end(ErrorKind::BadResponse, "bad padding in encrypted data");
    out.data = std::move(*unpadded);
  }
  return out;
}

}  // namespace ekyc::chip
