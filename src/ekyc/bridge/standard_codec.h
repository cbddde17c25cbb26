#pragma once
// The standard message codec used on every host channel.
//
// A value is one type byte followed by its payload, little-endian:
//   0 null, 1 true, 2 false, 3 int32, 4 int64, 5 large integer (as text),
//   6 float64, 7 UTF-8 text, 8 bytes, 9 int32 buffer, 10 int64 buffer,
//   11 float64 buffer, 12 list, 13 map, 14 float32 buffer.
// Sizes and counts: one byte below 254; 254 then a uint16; 255 then a uint32.
// float64 values and number buffers are aligned to their element size
// (4 or 8) from the start of the message, padded with zero bytes.
//
// A method call is the method name (a text value) followed by the argument.
// An answer is an envelope: 0 then the result, or 1 then code (text), message
// (text or null), details (any value) and an optional stack trace (text).
//
// Decoding treats its input as untrusted: it never reads outside the buffer,
// refuses messages over kMaxMessageBytes, more than kMaxValues values (a byte
// of input must not become a large object in memory), nesting deeper than
// kMaxDepth and trailing bytes, and reports why instead of throwing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"

#include "bridge/message_value.h"

namespace ekyc::bridge {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kMaxMessageBytes = 64u * 1024u * 1024u;
inline constexpr int kMaxDepth = 64;
inline constexpr std::size_t kMaxValues = 1'000'000;

struct MethodCall {
  std::string method;
  Value argument;
  friend bool operator==(const MethodCall&, const MethodCall&) = default;
};

struct Envelope {
  bool success = true;
  Value result;                        // success
  std::string code;                    // error
  std::optional<std::string> message;  // error
  Value details;                       // error
  friend bool operator==(const Envelope&, const Envelope&) = default;
};

// Decoders answer the value, or an Invalid error saying why the bytes were refused.
namespace codec {

Bytes encodeValue(const Value& value);
Result<Value> decodeValue(const std::uint8_t* data, std::size_t size);

Bytes encodeMethodCall(const MethodCall& call);
Result<MethodCall> decodeMethodCall(const std::uint8_t* data, std::size_t size);

Bytes encodeSuccessEnvelope(const Value& result);
Bytes encodeErrorEnvelope(const std::string& code, const std::optional<std::string>& message = std::nullopt,
                          const Value& details = {});
Result<Envelope> decodeEnvelope(const std::uint8_t* data, std::size_t size);

inline Result<Value> decodeValue(const Bytes& b) { return decodeValue(b.data(), b.size()); }
inline Result<MethodCall> decodeMethodCall(const Bytes& b) { return decodeMethodCall(b.data(), b.size()); }
inline Result<Envelope> decodeEnvelope(const Bytes& b) { return decodeEnvelope(b.data(), b.size()); }

}  // namespace codec
}  // namespace ekyc::bridge
