#pragma once
// BER-TLV as the chip's files use it: tags of one to four bytes, definite
// lengths in short or long form (up to four length bytes).  Every object is
// bounds-checked against its parent; nothing is read at a fixed offset.
#include <cstdint>
#include <optional>

#include "bytes.h"
#include "result.h"

namespace ekyc::chip {

struct Tlv {
  uint32_t tag = 0;        // tag bytes as one number (5F1F, 7F61, ...)
  bool constructed = false;
  ByteView value;          // the value field
  ByteView whole;          // tag, length and value
};

// Reads consecutive objects from a byte string.
class TlvReader {
public:
  explicit TlvReader(ByteView data) : data_(data) {}
  bool atEnd() const { return pos_ >= data_.size(); }
  Result<Tlv> next();

private:
  ByteView data_;
  size_t pos_ = 0;
};

// Exactly one object filling the whole of data.
Result<Tlv> parseSingleTlv(ByteView data);
// The first object of data, which may be followed by anything (or be cut).
// Used on the first bytes of a file to learn its full length.
struct TlvHeader {
  uint32_t tag = 0;
  size_t headerLength = 0;
  size_t valueLength = 0;
};
Result<TlvHeader> parseTlvHeader(ByteView data);

// The first child of a constructed value with the given tag.
std::optional<Tlv> findChild(ByteView value, uint32_t tag);

// Big-endian unsigned value of an INTEGER up to 8 bytes; nullopt when too long or negative.
std::optional<uint64_t> tlvUnsigned(ByteView value);

// Builds TLV objects (the simulated chip and tests write files with it).
Bytes makeTlv(uint32_t tag, ByteView value);
Bytes makeTlv(uint32_t tag, std::initializer_list<ByteView> children);

}  // namespace ekyc::chip
