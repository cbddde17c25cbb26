/*
 * Pins the byte format of the bridge's standard codec. Each Value kind encodes to exact bytes that
 * decode back to an equal value, and sizes take one, three or five bytes. Method calls and success
 * or error envelopes have fixed shapes. Decoders refuse truncated, malformed, too deep, too
 * numerous or oversized input with a non-empty errorText() instead of returning a partial value.
 * Their results test false on failure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "bridge/standard_codec.h"

using namespace ekyc::bridge;

namespace {

// Lets tables mix hex and character literals; each int is cut to its low 8 bits.
Bytes B(std::initializer_list<int> bytes) {
  Bytes out;
  for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

// Takes the first part by value so it can append in place and return it.
Bytes cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Raw bytes of the string with no length prefix; the cases write the prefix themselves.
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct ExactCase {
  const char* name;
  Value value;
  Bytes bytes;
};

}  // namespace

TEST(StandardCodec, EncodesEachTypeToItsExactBytes) {
  // The rows fix alignment within the message. A float64's eight bytes start at offset 8 after
  // seven padding bytes. Typed buffers pad after their count to their element size, so an int32
  // buffer's data starts at 4 and an int64 buffer's at 8. An empty float64 buffer still pads.
  // Multi-byte numbers are little-endian: -2 as int32 is FE FF FF FF. The "ố" row shows that the
  // text length counts UTF-8 bytes (3), not characters.
  const ExactCase cases[] = {
      {"null", Value(), B({0x00})},
      {"true", Value(true), B({0x01})},
      {"false", Value(false), B({0x02})},
      {"int32", Value(std::int32_t{-2}), B({0x03, 0xFE, 0xFF, 0xFF, 0xFF})},
      {"int64", Value(std::int64_t{1} << 40), B({0x04, 0, 0, 0, 0, 0, 0x01, 0, 0})},
      {"float64 aligned to 8", Value(1.0), B({0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F})},
      {"text", Value("hello"), cat(B({0x07, 0x05}), text("hello"))},
      {"utf-8 text", Value("ố"), B({0x07, 0x03, 0xE1, 0xBB, 0x91})},
      {"bytes", Value(std::vector<std::uint8_t>{1, 2}), B({0x08, 0x02, 0x01, 0x02})},
      {"int32 buffer aligned to 4", Value(std::vector<std::int32_t>{1}), B({0x09, 0x01, 0, 0, 0x01, 0, 0, 0})},
      {"int64 buffer aligned to 8", Value(std::vector<std::int64_t>{2}),
       B({0x0A, 0x01, 0, 0, 0, 0, 0, 0, 0x02, 0, 0, 0, 0, 0, 0, 0})},
      {"float32 buffer", Value(std::vector<float>{1.0f}), B({0x0E, 0x01, 0, 0, 0, 0, 0x80, 0x3F})},
      {"float64 buffer", Value(std::vector<double>{}), B({0x0B, 0x00, 0, 0, 0, 0, 0, 0})},
      {"list", Value(ValueList{Value(std::int32_t{1}), Value("a")}), B({0x0C, 0x02, 0x03, 1, 0, 0, 0, 0x07, 0x01, 'a'})},
      {"map", Value::map({{"data", "EKyc Closing"}}),
       cat(cat(B({0x0D, 0x01, 0x07, 0x04}), text("data")), cat(B({0x07, 0x0C}), text("EKyc Closing")))},
  };
  // Each case is checked in both directions, so the encoder and decoder cannot drift apart
  // unnoticed.
  for (const auto& c : cases) {
    EXPECT_EQ(codec::encodeValue(c.value), c.bytes) << c.name;
    auto back = codec::decodeValue(c.bytes);
    ASSERT_TRUE(back) << c.name << ": " << back.errorText();
    EXPECT_EQ(*back, c.value) << c.name;
  }
}

TEST(StandardCodec, SizesUseOneThreeOrFiveBytes) {
  const struct {
    std::size_t length;
    Bytes prefix;
  } cases[] = {
      {253, B({0x07, 253})},
      {254, B({0x07, 254, 254, 0x00})},
      {65535, B({0x07, 254, 0xFF, 0xFF})},
      {65536, B({0x07, 255, 0x00, 0x00, 0x01, 0x00})},
  };
  // A size up to 253 is one byte. A 254 marker adds a two-byte little-endian size (254 gives 254,
  // 254, 0). A 255 marker adds a four-byte size (65536 gives 00 00 01 00).
  for (const auto& c : cases) {
    const Bytes encoded = codec::encodeValue(Value(std::string(c.length, 'x')));
    ASSERT_EQ(encoded.size(), c.prefix.size() + c.length) << c.length;
    EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), encoded.begin())) << c.length;
    auto back = codec::decodeValue(encoded);
    ASSERT_TRUE(back) << back.errorText();
    EXPECT_EQ(back->string()->size(), c.length);
  }
}

TEST(StandardCodec, MethodCallsAndEnvelopesHaveTheirExactForms) {
  // A method call is two values back to back: the name as text, then the argument.
  EXPECT_EQ(codec::encodeMethodCall({"set_config", Value("{}")}),
            cat(cat(B({0x07, 0x0A}), text("set_config")), cat(B({0x07, 0x02}), text("{}"))));
  // A success envelope is a 0 byte followed by the value. An error envelope is a 1 byte, then the
  // code text, then the message and details, each written as null when absent.
  EXPECT_EQ(codec::encodeSuccessEnvelope(Value("true")), cat(B({0x00, 0x07, 0x04}), text("true")));
  EXPECT_EQ(codec::encodeErrorEnvelope("e"), B({0x01, 0x07, 0x01, 'e', 0x00, 0x00}));
  EXPECT_EQ(codec::encodeErrorEnvelope("e", std::string("m"), Value(true)),
            B({0x01, 0x07, 0x01, 'e', 0x07, 0x01, 'm', 0x01}));

  auto err = codec::decodeEnvelope(codec::encodeErrorEnvelope("bad", std::string("why"), Value(std::int32_t{7})));
  ASSERT_TRUE(err) << err.errorText();
  EXPECT_FALSE(err->success);
  EXPECT_EQ(err->code, "bad");
  EXPECT_EQ(err->message, std::optional<std::string>("why"));
  EXPECT_EQ(err->details, Value(std::int32_t{7}));
  // A trailing stack trace is accepted.
  EXPECT_TRUE(codec::decodeEnvelope(cat(codec::encodeErrorEnvelope("e"), B({0x07, 0x01, 's'}))));
}

TEST(StandardCodec, RoundTripsNestedValuesOfEveryType) {
  // Mixes extreme integers, infinity, an empty text and empty containers, and uses an integer and
  // a null as map keys. The round trip therefore covers keys that are not text.
  const Value nested = Value(ValueMap{
      {Value("all"), Value(ValueList{Value(), Value(true), Value(false), Value(std::int32_t{INT32_MIN}),
                                     Value(std::numeric_limits<std::int64_t>::max()), Value(-0.5),
                                     Value(std::numeric_limits<double>::infinity()), Value(""),
                                     Value(std::vector<std::uint8_t>{0, 255}), Value(std::vector<std::int32_t>{-1, 2}),
                                     Value(std::vector<std::int64_t>{3}), Value(std::vector<float>{0.25f}),
                                     Value(std::vector<double>{1e300, -2})})},
      {Value(std::int32_t{5}), Value::map({{"inner", ValueList{}}})},
      {Value(), Value(ValueMap{})},
  });
  const Bytes encoded = codec::encodeValue(nested);
  auto back = codec::decodeValue(encoded);
  ASSERT_TRUE(back) << back.errorText();
  EXPECT_EQ(*back, nested);

  // The same value must also come through the method-call framing unchanged.
  auto call = codec::decodeMethodCall(codec::encodeMethodCall({"m", nested}));
  ASSERT_TRUE(call) << call.errorText();
  EXPECT_EQ(call->method, "m");
  EXPECT_EQ(call->argument, nested);
}

TEST(StandardCodec, EveryTruncationOfAValidMessageIsRefused) {
  // The 300-character text is longer than 253, so it uses the three-byte size form, and the
  // prefixes cut that form too.
  const Bytes full = codec::encodeMethodCall(
      {"close", Value(ValueList{Value::map({{"data", "EKyc Closing"}}), Value(2.5),
                                Value(std::vector<std::int64_t>{1, 2}), Value(std::string(300, 'z'))})});
  ASSERT_TRUE(codec::decodeMethodCall(full));
  // Every strict prefix, from zero bytes to one short of the whole, must fail with a reason rather
  // than decode partially.
  for (std::size_t n = 0; n < full.size(); ++n) {
    auto d = codec::decodeMethodCall(full.data(), n);
    EXPECT_FALSE(d) << "prefix of " << n << " bytes";
    EXPECT_FALSE(d.errorText().empty());
  }
}

TEST(StandardCodec, RefusesMalformedInputWithAReason) {
  Bytes deep;
  // Nests one-element lists kMaxDepth + 2 deep around a null, past the depth limit.
  for (int i = 0; i < kMaxDepth + 2; ++i) deep.insert(deep.end(), {0x0C, 0x01});
  deep.push_back(0x00);
  // The "count beyond the message" rows declare huge counts in the five-byte size form, while only
  // a few bytes follow.
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"unknown type", B({0x0F})},
      {"text longer than the message", B({0x07, 0x05, 'a'})},
      {"list count beyond the message", B({0x0C, 255, 0xFF, 0xFF, 0xFF, 0xFF})},
      {"map count beyond the message", B({0x0D, 255, 0xFF, 0xFF, 0xFF, 0x7F, 0x00})},
      {"buffer count beyond the message", B({0x0A, 255, 0xFF, 0xFF, 0xFF, 0x1F, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"trailing bytes", B({0x00, 0x00})},
      {"nesting too deep", deep},
  };
  for (const auto& c : cases) {
    auto d = codec::decodeValue(c.bytes);
    EXPECT_FALSE(d) << c.name;
    EXPECT_FALSE(d.errorText().empty()) << c.name;
  }
  EXPECT_FALSE(codec::decodeMethodCall(B({0x03, 1, 0, 0, 0, 0x00}))) << "method name must be a text";
  EXPECT_FALSE(codec::decodeEnvelope(B({0x02, 0x00}))) << "envelope kind 2";
  EXPECT_FALSE(codec::decodeEnvelope(B({0x01, 0x00, 0x00, 0x00}))) << "error code must be a text";
  // A null pointer with a nonzero length is refused rather than read.
  EXPECT_FALSE(codec::decodeValue(nullptr, 4)) << "no data";
}

TEST(StandardCodec, RefusesMoreValuesThanTheLimit) {
  // Each null is one byte of input but a whole value in memory.
  auto listOf = [](std::size_t n) {
    // Writes a five-byte size form with the count little-endian, then n null bytes as the
    // elements.
    Bytes b{0x0C, 255};
    const auto count = static_cast<std::uint32_t>(n);
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(count >> (8 * i)));
    b.resize(b.size() + n, 0x00);
    return b;
  };
  // kMaxValues - 1 nulls pass and kMaxValues fail, which fixes exactly where the limit lies.
  EXPECT_TRUE(codec::decodeValue(listOf(kMaxValues - 1)));
  auto d = codec::decodeValue(listOf(kMaxValues));
  EXPECT_FALSE(d);
  EXPECT_NE(d.errorText().find("too many values"), std::string::npos) << d.errorText();
}

TEST(StandardCodec, RefusesMessagesOverTheSizeLimit) {
  // One byte over kMaxMessageBytes is refused, and the error text names the size rather than the
  // content.
  Bytes big(kMaxMessageBytes + 1, 0);
  auto d = codec::decodeMethodCall(big);
  EXPECT_FALSE(d);
  EXPECT_NE(d.errorText().find("exceeds"), std::string::npos) << d.errorText();
}
