/*
 * Decodes and builds BER-TLV objects. readHeader decodes a tag and a definite length.
 * TlvReader::next checks the value against the bytes left and returns views into the caller's
 * buffer, so that buffer must outlive every Tlv. Any parse error moves the reader to its end, so
 * loops on atEnd() stop. findChild, tlvUnsigned and makeTlv build on these.
 */
#include "tlv.h"

#include "secure_messaging.h"

namespace ekyc::chip {
namespace {

// Four tag bytes fit the uint32_t tag; four length bytes cap a length at 0xFFFFFFFF.
constexpr size_t kMaxTagBytes = 4;
constexpr size_t kMaxLengthBytes = 4;

Result<TlvHeader> readHeader(ByteView d, size_t& pos) {
  TlvHeader h;
  size_t start = pos;
  if (pos >= d.size()) return Error{ErrorKind::BadData, "TLV: no tag"};
  uint32_t tag = d[pos++];
  // Low five bits all set means more tag bytes follow, each continuing while its top bit is set:
  // 5F 1F gives 0x5F1F.
  if ((tag & 0x1F) == 0x1F) {
    size_t n = 1;
    for (;;) {
      if (pos >= d.size()) return Error{ErrorKind::BadData, "TLV: tag cut short"};
      // n counts the first byte, so at most three more are taken.
      if (++n > kMaxTagBytes) return Error{ErrorKind::BadData, "TLV: tag too long"};
      uint8_t b = d[pos++];
      tag = tag << 8 | b;
      if (!(b & 0x80)) break;
    }
  }
  if (tag == 0) return Error{ErrorKind::BadData, "TLV: zero tag"};
  if (pos >= d.size()) return Error{ErrorKind::BadData, "TLV: no length"};
  uint8_t first = d[pos++];
  size_t length = 0;
  // Short form is the byte itself; long form 82 01 00 gives 256.
  if (first < 0x80) {
    length = first;
  } else {
    size_t n = first & 0x7F;
    if (n == 0) return Error{ErrorKind::BadData, "TLV: indefinite length"};
    if (n > kMaxLengthBytes) return Error{ErrorKind::BadData, "TLV: length too long"};
    if (pos + n > d.size()) return Error{ErrorKind::BadData, "TLV: length cut short"};
    for (size_t i = 0; i < n; ++i) length = length << 8 | d[pos++];
  }
  h.tag = tag;
  // For 5F1F 82 0100 the header is 5 bytes.
  h.headerLength = pos - start;
  h.valueLength = length;
  return h;
}

}  // namespace

Result<Tlv> TlvReader::next() {
  size_t start = pos_;
  auto h = readHeader(data_, pos_);
  if (!h) { pos_ = data_.size(); return h.error(); }
  // Comparing with the bytes left, not pos_ + valueLength, keeps a huge length from wrapping.
  if (h->valueLength > data_.size() - pos_) {
    pos_ = data_.size();
    return Error{ErrorKind::BadData, "TLV: value runs past its container"};
  }
  Tlv t;
  t.tag = h->tag;
  uint8_t firstTagByte = data_[start];
  // Bit 0x20 of the first tag byte: set in 0x7F (7F61 constructed), clear in 0x5F (5F1F
  // primitive).
  t.constructed = (firstTagByte & 0x20) != 0;
  t.value = data_.subspan(pos_, h->valueLength);
  t.whole = data_.subspan(start, h->headerLength + h->valueLength);
  pos_ += h->valueLength;
  return t;
}

Result<Tlv> parseSingleTlv(ByteView data) {
  TlvReader r(data);
  auto t = r.next();
  if (!t) return t;
  if (!r.atEnd()) return Error{ErrorKind::BadData, "TLV: bytes after the object"};
  return t;
}

// The value need not be present, so a file's first bytes are enough.
Result<TlvHeader> parseTlvHeader(ByteView data) {
  size_t pos = 0;
  return readHeader(data, pos);
}

// Searches direct children only and gives up at the first malformed one, even if a later child
// would match.
std::optional<Tlv> findChild(ByteView value, uint32_t tag) {
  TlvReader r(value);
  while (!r.atEnd()) {
    auto t = r.next();
    if (!t) return std::nullopt;
    if (t->tag == tag) return *t;
  }
  return std::nullopt;
}

std::optional<uint64_t> tlvUnsigned(ByteView value) {
  if (value.empty()) return std::nullopt;
  // A set top bit is a negative two's complement INTEGER.
  if (value[0] & 0x80) return std::nullopt;
  size_t i = 0;
  while (i + 1 < value.size() && value[i] == 0) ++i;
  if (value.size() - i > 8) return std::nullopt;
  uint64_t v = 0;
  for (; i < value.size(); ++i) v = v << 8 | value[i];
  return v;
}

Bytes makeTlv(uint32_t tag, ByteView value) {
  Bytes out;
  bool started = false;
  // Writes the tag from its highest non-zero byte; shift 0 always writes, so tag 0 gives one byte
  // and 0x5F1F gives 5F 1F.
  for (int shift = 24; shift >= 0; shift -= 8) {
    uint8_t b = uint8_t(tag >> shift);
    if (b || started || shift == 0) { out.push_back(b); started = true; }
  }
  appendBerLength(out, value.size());
  out.insert(out.end(), value.begin(), value.end());
  return out;
}

Bytes makeTlv(uint32_t tag, std::initializer_list<ByteView> children) {
  return makeTlv(tag, concat(children));
}

}  // namespace ekyc::chip
