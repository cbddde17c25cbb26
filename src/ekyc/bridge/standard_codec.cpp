/*
 * Turns Values into the host channel's byte format and back, for lone values, method calls and
 * answer envelopes. Writer appends to its own byte vector while walking a value's variant. Reader
 * walks a borrowed buffer with one cursor, keeps the first failure as text, and counts values and
 * depth as it recurses. Each public decoder checks the input with acceptable, reads the expected
 * values in order, and requires the cursor to end exactly at the end of the buffer. Padding
 * depends on offsets from the message start, so a value's bytes depend on what precedes it in the
 * same message.
 */
#include "bridge/standard_codec.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace ekyc::bridge::codec {
namespace {

// These are the wire type bytes; kLargeInt is only ever read (as text), and Writer never emits it.
enum Type : std::uint8_t {
  kNull = 0, kTrue = 1, kFalse = 2, kInt32 = 3, kInt64 = 4, kLargeInt = 5, kFloat64 = 6, kString = 7,
  kUint8List = 8, kInt32List = 9, kInt64List = 10, kFloat64List = 11, kList = 12, kMap = 13, kFloat32List = 14,
};

// ------------------------------------------------------------------ writing

class Writer {
public:
  // These are the bytes encoded so far; their count is the offset align pads against, so padding
  // is relative to the start of this message.
  Bytes out;

  void byte(std::uint8_t b) { out.push_back(b); }
  template <typename T> void scalar(T v) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::uint8_t raw[sizeof(T)];
    std::memcpy(raw, &v, sizeof(T));  // the supported targets are little-endian
    out.insert(out.end(), raw, raw + sizeof(T));
  }
  // This is a variable-length count: 253 fits in one byte, 300 becomes 254 then 0x2C 0x01, and
  // 70000 becomes 255 then four bytes.
  void size(std::size_t n) {
    if (n < 254) {
      byte(static_cast<std::uint8_t>(n));
    } else if (n <= 0xFFFF) {
      byte(254);
      scalar(static_cast<std::uint16_t>(n));
    } else {
      byte(255);
      scalar(static_cast<std::uint32_t>(n));
    }
  }
  // Zero-pads up to the next multiple of alignment; output that is already aligned gets no
  // padding.
  void align(std::size_t alignment) {
    while (out.size() % alignment != 0) out.push_back(0);
  }
  // Writes the count, then padding, then the raw elements, so the elements start aligned. For
  // example, two int32 at the start of a message put the type byte at 0 and the count at 1, then
  // two zero bytes, then data at 4 through 11. Byte buffers get no padding.
  template <typename T> void buffer(const std::vector<T>& v) {
    size(v.size());
    align(sizeof(T) > 1 ? sizeof(T) : 1);
    const auto* p = reinterpret_cast<const std::uint8_t*>(v.data());
    out.insert(out.end(), p, p + v.size() * sizeof(T));
  }

  // Nested values append to the same out, so their alignment also counts from the message start.
  void value(const Value& v) {
    std::visit(
        [this](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, std::monostate>) {
            byte(kNull);
          } else if constexpr (std::is_same_v<T, bool>) {
            byte(x ? kTrue : kFalse);
          } else if constexpr (std::is_same_v<T, std::int32_t>) {
            byte(kInt32);
            scalar(x);
          } else if constexpr (std::is_same_v<T, std::int64_t>) {
            byte(kInt64);
            scalar(x);
          } else if constexpr (std::is_same_v<T, double>) {
            byte(kFloat64);
            // For 1.5 as a whole message, the type byte is at 0, then seven zero bytes, then the
            // double at 8 through 15.
            align(8);
            scalar(x);
          } else if constexpr (std::is_same_v<T, std::string>) {
            // The length is the text's byte count, not its character count, and the bytes are
            // copied unchanged.
            byte(kString);
            size(x.size());
            out.insert(out.end(), x.begin(), x.end());
          } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
            byte(kUint8List);
            buffer(x);
          } else if constexpr (std::is_same_v<T, std::vector<std::int32_t>>) {
            byte(kInt32List);
            buffer(x);
          } else if constexpr (std::is_same_v<T, std::vector<std::int64_t>>) {
            byte(kInt64List);
            buffer(x);
          } else if constexpr (std::is_same_v<T, std::vector<float>>) {
            byte(kFloat32List);
            buffer(x);
          } else if constexpr (std::is_same_v<T, std::vector<double>>) {
            byte(kFloat64List);
            buffer(x);
          } else if constexpr (std::is_same_v<T, ValueList>) {
            byte(kList);
            size(x.size());
            for (const auto& item : x) value(item);
          } else if constexpr (std::is_same_v<T, ValueMap>) {
            byte(kMap);
            size(x.size());
            // Each key is a full value written before its entry value, in stored order, so
            // non-text keys and duplicate keys survive a round trip.
            for (const auto& [k, item] : x) {
              value(k);
              value(item);
            }
          }
        },
        v.storage());
  }
};

// ------------------------------------------------------------------ reading

class Reader {
public:
  // Neither copies nor owns the bytes; data must outlive the Reader.
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // Holds the first failure message with its offset; empty means nothing has failed so far.
  std::string error;
  bool ok() const { return error.empty(); }
  bool atEnd() const { return pos_ == size_; }
  std::size_t remaining() const { return size_ - pos_; }

  // Keeps only the first reason, so callers can return false all the way up the recursion without
  // overwriting it; it always returns false so it can sit in a return statement.
  bool fail(std::string why) {
    if (error.empty()) error = std::move(why) + " at byte " + std::to_string(pos_);
    return false;
  }

  bool byte(std::uint8_t& b) {
    if (remaining() < 1) return fail("truncated message");
    b = data_[pos_++];
    return true;
  }
  template <typename T> bool scalar(T& v) {
    if (remaining() < sizeof(T)) return fail("truncated message");
    std::memcpy(&v, data_ + pos_, sizeof(T));
    pos_ += sizeof(T);
    return true;
  }
  // Mirrors Writer::size; a 255 prefix can announce counts up to 4294967295, which later checks
  // compare against the bytes left.
  bool size(std::size_t& n) {
    std::uint8_t b = 0;
    if (!byte(b)) return false;
    if (b < 254) {
      n = b;
    } else if (b == 254) {
      std::uint16_t v = 0;
      if (!scalar(v)) return false;
      n = v;
    } else {
      std::uint32_t v = 0;
      if (!scalar(v)) return false;
      n = v;
    }
    return true;
  }
  // Skips padding up to the next multiple of alignment from the message start; the skipped bytes
  // are not checked for zero.
  bool align(std::size_t alignment) {
    const std::size_t mod = pos_ % alignment;
    if (mod == 0) return true;
    const std::size_t pad = alignment - mod;
    if (remaining() < pad) return fail("truncated message");
    pos_ += pad;
    return true;
  }
  bool bytes(std::size_t n, const std::uint8_t*& p) {
    if (remaining() < n) return fail("truncated message");
    p = data_ + pos_;
    pos_ += n;
    return true;
  }
  template <typename T> bool buffer(std::vector<T>& v) {
    std::size_t n = 0;
    if (!size(n)) return false;
    if (sizeof(T) > 1 && !align(sizeof(T))) return false;
    // Dividing remaining instead of multiplying n keeps a huge count from overflowing n *
    // sizeof(T); the check runs after alignment, so padding is not counted as data.
    if (n > remaining() / sizeof(T)) return fail("buffer longer than the message");
    const std::uint8_t* p = nullptr;
    if (!bytes(n * sizeof(T), p)) return false;
    v.resize(n);
    // memcpy copies out of the buffer without relying on the buffer's own address being aligned
    // for T.
    if (n) std::memcpy(v.data(), p, n * sizeof(T));
    return true;
  }

  // Reads one value of any type into out; depth is the nesting level of out, 0 for a top-level
  // value.
  bool value(Value& out, int depth) {
    // Depths 0 through kMaxDepth are accepted, so a top-level value can hold 64 nested levels
    // inside it.
    if (depth > kMaxDepth) return fail("nesting too deep");
    // values_ counts every value this Reader reads, including map keys and both halves of a method
    // call, and counts a value even if it then fails.
    if (++values_ > kMaxValues) return fail("too many values");
    std::uint8_t type = 0;
    if (!byte(type)) return false;
    switch (type) {
      case kNull: out = Value(); return true;
      case kTrue: out = Value(true); return true;
      case kFalse: out = Value(false); return true;
      case kInt32: {
        std::int32_t v = 0;
        if (!scalar(v)) return false;
        out = Value(v);
        return true;
      }
      case kInt64: {
        std::int64_t v = 0;
        if (!scalar(v)) return false;
        out = Value(v);
        return true;
      }
      case kFloat64: {
        double v = 0;
        if (!align(8) || !scalar(v)) return false;
        out = Value(v);
        return true;
      }
      // Large integers come back as their text, so callers get a text value, not a number.
      case kLargeInt:
      case kString: {
        std::size_t n = 0;
        const std::uint8_t* p = nullptr;
        if (!size(n) || !bytes(n, p)) return false;
        out = Value(std::string(reinterpret_cast<const char*>(p), n));
        return true;
      }
      case kUint8List: return typedBuffer<std::uint8_t>(out);
      case kInt32List: return typedBuffer<std::int32_t>(out);
      case kInt64List: return typedBuffer<std::int64_t>(out);
      case kFloat32List: return typedBuffer<float>(out);
      case kFloat64List: return typedBuffer<double>(out);
      case kList: {
        std::size_t n = 0;
        if (!size(n)) return false;
        // Every item takes at least one byte: a count beyond that is a lie.
        if (n > remaining()) return fail("list longer than the message");
        ValueList list;
        list.reserve(std::min<std::size_t>(n, 1024));  // the count is not trusted yet
        for (std::size_t i = 0; i < n; ++i) {
          Value item;
          if (!value(item, depth + 1)) return false;
          list.push_back(std::move(item));
        }
        out = Value(std::move(list));
        return true;
      }
      case kMap: {
        std::size_t n = 0;
        if (!size(n)) return false;
        // Each entry holds a key and a value of at least one byte each, hence the limit of half
        // the remaining bytes.
        if (n > remaining() / 2) return fail("map longer than the message");
        ValueMap map;
        map.reserve(std::min<std::size_t>(n, 1024));
        for (std::size_t i = 0; i < n; ++i) {
          Value k, v;
          // The key is read before the value, matching Writer; a failure in either stops the whole
          // decode.
          if (!value(k, depth + 1) || !value(v, depth + 1)) return false;
          map.emplace_back(std::move(k), std::move(v));
        }
        out = Value(std::move(map));
        return true;
      }
      default:
        // Steps back so the reported offset is that of the unknown type byte itself.
        --pos_;
        return fail("unknown type " + std::to_string(type));
    }
  }

private:
  // This is the shared path for the five number-buffer types.
  template <typename T> bool typedBuffer(Value& out) {
    std::vector<T> v;
    if (!buffer(v)) return false;
    out = Value(std::move(v));
    return true;
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  // Total values read so far, checked against kMaxValues.
  std::size_t values_ = 0;
};

template <typename T>
Result<T> failure(std::string why) {
  // Every decoder failure is reported as ErrorKind::Invalid with the reason text.
  return Result<T>::failure(ErrorKind::Invalid, std::move(why));
}

// Null data with a zero size is an empty message; null data with a size is refused.
bool acceptable(const std::uint8_t* data, std::size_t size, std::string& why) {
  // The size limit is checked first, before the data pointer is looked at.
  if (size > kMaxMessageBytes) {
    why = "message of " + std::to_string(size) + " bytes exceeds the limit of " + std::to_string(kMaxMessageBytes);
    return false;
  }
  if (!data && size) {
    why = "no message data";
    return false;
  }
  // Zero bytes cannot hold a type byte, so an empty input is refused here whether or not data is
  // null.
  if (size == 0) {
    why = "empty message";
    return false;
  }
  return true;
}

}  // namespace

// Encoding cannot report failure, and the result starts at offset 0 for alignment.
Bytes encodeValue(const Value& value) {
  Writer w;
  w.value(value);
  return std::move(w.out);
}

Result<Value> decodeValue(const std::uint8_t* data, std::size_t size) {
  std::string why;
  if (!acceptable(data, size, why)) return failure<Value>(why);
  Reader r(data, size);
  Value v;
  if (!r.value(v, 0)) return failure<Value>(r.error);
  // A valid value followed by extra bytes is refused; a kNull byte plus one more byte reports 1
  // trailing byte.
  if (!r.atEnd()) return failure<Value>(std::to_string(r.remaining()) + " trailing bytes after the value");
  return v;
}

Bytes encodeMethodCall(const MethodCall& call) {
  Writer w;
  w.value(Value(call.method));
  w.value(call.argument);
  return std::move(w.out);
}

// The method name and the argument are read with one Reader, so they share the value count and the
// alignment offsets.
Result<MethodCall> decodeMethodCall(const std::uint8_t* data, std::size_t size) {
  std::string why;
  if (!acceptable(data, size, why)) return failure<MethodCall>(why);
  Reader r(data, size);
  Value method, argument;
  if (!r.value(method, 0)) return failure<MethodCall>(r.error);
  // The name is read as a value of any type, and only afterwards is a non-text name refused.
  if (!method.isString()) return failure<MethodCall>("method name is not a text");
  if (!r.value(argument, 0)) return failure<MethodCall>(r.error);
  if (!r.atEnd()) return failure<MethodCall>(std::to_string(r.remaining()) + " trailing bytes after the method call");
  return MethodCall{*method.string(), std::move(argument)};
}

// Kind byte 0 shifts the result by one byte, so its padding differs from encodeValue of the same
// value.
Bytes encodeSuccessEnvelope(const Value& result) {
  Writer w;
  w.byte(0);
  w.value(result);
  return std::move(w.out);
}

// Writes kind byte 1, then the code, then the message or null, then the details; no stack trace is
// written.
Bytes encodeErrorEnvelope(const std::string& code, const std::optional<std::string>& message, const Value& details) {
  Writer w;
  w.byte(1);
  w.value(Value(code));
  w.value(message ? Value(*message) : Value());
  w.value(details);
  return std::move(w.out);
}

Result<Envelope> decodeEnvelope(const std::uint8_t* data, std::size_t size) {
  std::string why;
  if (!acceptable(data, size, why)) return failure<Envelope>(why);
  Reader r(data, size);
  std::uint8_t kind = 0;
  // acceptable has already ensured at least one byte, so this read cannot fail.
  r.byte(kind);
  Envelope e;
  if (kind == 0) {
    if (!r.value(e.result, 0)) return failure<Envelope>(r.error);
  } else if (kind == 1) {
    e.success = false;
    Value code, message;
    if (!r.value(code, 0) || !r.value(message, 0) || !r.value(e.details, 0)) return failure<Envelope>(r.error);
    if (!code.isString()) return failure<Envelope>("error code is not a text");
    if (!message.isNull() && !message.isString()) return failure<Envelope>("error message is neither text nor null");
    e.code = *code.string();
    if (message.isString()) e.message = *message.string();
    // Bytes after the details are read as one stack trace value, checked for type and then
    // dropped; anything after it is refused below.
    if (!r.atEnd()) {
      Value stack;  // optional stack trace
      if (!r.value(stack, 0)) return failure<Envelope>(r.error);
      if (!stack.isNull() && !stack.isString()) return failure<Envelope>("stack trace is neither text nor null");
    }
  } else {
    return failure<Envelope>("invalid envelope kind " + std::to_string(kind));
  }
  // This check also refuses a success envelope followed by more bytes.
  if (!r.atEnd()) return failure<Envelope>(std::to_string(r.remaining()) + " trailing bytes after the envelope");
  return e;
}

}  // namespace ekyc::bridge::codec
