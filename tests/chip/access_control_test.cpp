// The MRZ key, basic access control and secure messaging against the worked
// example of the ICAO standard, plus the refusals around them.
#include <gtest/gtest.h>

#include <deque>

#include "ekyc_chip/apdu.h"
#include "ekyc_chip/bac.h"
#include "ekyc_chip/crypto.h"
#include "ekyc_chip/mrz_key.h"
#include "ekyc_chip/secure_messaging.h"

using namespace ekyc::chip;

namespace {

// Hands out fixed byte strings in order.
class FixedRandom : public RandomSource {
public:
  // Each hex string is turned into bytes once, in the order given, and bytes() hands them back
  // first in, first out, so the list must follow the order in which the code under test asks for
  // random values.
  explicit FixedRandom(std::initializer_list<const char*> hex) {
    for (auto h : hex) values_.push_back(fromHex(h));
  }
  Bytes bytes(size_t count) override {
    // The size check only records a failure; the queued value is returned even when the caller
    // asked for a different count.
    Bytes v = values_.front();
    values_.pop_front();
    EXPECT_EQ(v.size(), count);
    return v;
  }

private:
  std::deque<Bytes> values_;
};

// FixedRandom serves kRndIfd before kKIfd, so BacTerminal::start must draw its challenge before
// its key half for the worked values to line up.
const char* kRndIc = "4608F91988702212";
const char* kRndIfd = "781723860C06C226";
const char* kKIfd = "0B795240CB7049B01C19B33E32804F0B";

// The chip's half of the worked example: E.IC || M.IC built from K.IC.
Bytes chipAnswer(const BacKeys& keys) {
  // The chip's plaintext puts its own challenge first and the terminal's second, the mirror of the
  // terminal's order, then a 16-byte key half: 8 + 8 + 16 = 32 bytes, encrypted under kEnc and
  // followed by a retail MAC under kMac over the ciphertext.
  Bytes r = concat({fromHex(kRndIc), fromHex(kRndIfd), fromHex("0B4F80323EB3191CB04970CB4052790B")});
  Bytes e = tdesEncrypt(keys.kEnc.view(), r);
  return concat({e, retailMac(keys.kMac.view(), e)});
}

// Runs the whole worked handshake and returns the open session, so the tests below start from a
// known counter state without repeating the steps.
std::unique_ptr<SecureMessaging> workedExampleSession() {
  auto mrz = MrzKey::fromInformation("L898902C<369080619406236");
  BacKeys keys = BacKeys::fromMrz(*mrz);
  FixedRandom random{kRndIfd, kKIfd};
  BacTerminal t = BacTerminal::start(keys, fromHex(kRndIc), random);
  auto sm = t.finish(keys, fromHex(kRndIc), chipAnswer(keys));
  EXPECT_TRUE(sm.ok());
  // Moving out of the result hands ownership of the session to the caller.
  return std::move(sm).value();
}

}  // namespace

TEST(WorkedExample, DocumentKeysFromTheMrz) {
  auto mrz = MrzKey::fromInformation("L898902C<369080619406236");
  ASSERT_TRUE(mrz.ok()) << mrz.error().message;
  EXPECT_EQ(mrz->information(), "L898902C<369080619406236");
  EXPECT_EQ(toHex(mrz->keySeed().view()), "239AB9CB282DAF66231DC5A4DF6BFBAE");
  BacKeys keys = BacKeys::fromMrz(*mrz);
  EXPECT_EQ(toHex(keys.kEnc.view()), "AB94FDECF2674FDFB9B391F85D7F76F2");
  EXPECT_EQ(toHex(keys.kMac.view()), "7962D9ECE03D1ACD4C76089DCE131543");
}

TEST(WorkedExample, SameKeyFromTheSeparateFields) {
  // Three comma-separated fields give the same 24-character string: the number padded with '<' to
  // 9 characters and its check digit, then each 6-digit date and its check digit, 10 + 7 + 7 = 24.
  auto mrz = MrzKey::parse("L898902C,690806,940623");
  ASSERT_TRUE(mrz.ok());
  EXPECT_EQ(mrz->information(), "L898902C<369080619406236");
}

TEST(WorkedExample, MutualAuthenticationAndSessionKeys) {
  auto mrz = MrzKey::fromInformation("L898902C<369080619406236");
  BacKeys keys = BacKeys::fromMrz(*mrz);
  FixedRandom random{kRndIfd, kKIfd};
  BacTerminal t = BacTerminal::start(keys, fromHex(kRndIc), random);
  // 80 hex digits are 40 bytes: 32 bytes of encrypted challenges and key half plus an 8-byte MAC,
  // the same shape chipAnswer builds.
  EXPECT_EQ(toHex(t.cryptogram),
            "72C29C2371CC9BDB65B779B8E8D37B29ECC154AA56A8799FAE2F498F76ED92F2"
            "5F1448EEA8AD90A7");
  auto sm = t.finish(keys, fromHex(kRndIc), chipAnswer(keys));
  ASSERT_TRUE(sm.ok()) << sm.error().message;
  EXPECT_EQ(toHex((*sm)->encKeyForTesting()), "979EC13B1CBFE9DCD01AB0FED307EAE5");
  // The starting counter is the last four bytes of kRndIc followed by the last four bytes of
  // kRndIfd.
  EXPECT_EQ(toHex((*sm)->ssc()), "887022120C06C226");
}

TEST(WorkedExample, ProtectedSelectAndItsAnswer) {
  auto sm = workedExampleSession();
  // The trailing std::nullopt means no Le, so the plain encoding ends right after the two data
  // bytes.
  CommandApdu select{0x00, 0xA4, 0x02, 0x0C, fromHex("011E"), std::nullopt};
  EXPECT_EQ(toHex(select.encode()), "00A4020C02011E");
  // Class byte 0C marks the command as protected; Lc 0x15 = 21 covers DO87 (87 09, a padding
  // indicator and 8 encrypted bytes, 11 bytes) and DO8E (8E 08 and the MAC, 10 bytes), then a 00
  // Le.
  EXPECT_EQ(toHex(sm->wrap(select)), "0CA4020C158709016375432908C044F68E08BF8B92D635FF24F800");
  // The answer holds only DO99 with the status and DO8E; with no DO87 the unwrapped data stays
  // empty.
  auto rsp = sm->unwrap(fromHex("990290008E08FA855A5D4C50A8ED9000"));
  ASSERT_TRUE(rsp.ok()) << rsp.error().message;
  EXPECT_EQ(rsp->sw, 0x9000);
  EXPECT_TRUE(rsp->data.empty());
}

TEST(WorkedExample, ReadBinaryAnswersDecryptWithTheCounterMovingOn) {
  // The example's READ BINARY of the first four bytes of EF.COM.
  auto sm = workedExampleSession();
  (void)sm->wrap({0x00, 0xA4, 0x02, 0x0C, fromHex("011E"), std::nullopt});
  // The select and its answer are replayed first because each wrap and each unwrap moves the send
  // sequence counter on, and the READ BINARY values below belong to the counter that follows them.
  ASSERT_TRUE(sm->unwrap(fromHex("990290008E08FA855A5D4C50A8ED9000")).ok());
  // Le 4 with no data: Lc 0x0D = 13 is DO97 (97 01 04, 3 bytes) plus DO8E (10 bytes), with no
  // DO87.
  EXPECT_EQ(toHex(sm->wrap({0x00, 0xB0, 0x00, 0x00, {}, 4})), "0CB000000D9701048E08ED6705417E96BA5500");
  auto rsp = sm->unwrap(fromHex("8709019FF0EC34F9922651990290008E08AD55CC17140B2DED9000"));
  ASSERT_TRUE(rsp.ok()) << rsp.error().message;
  EXPECT_EQ(toHex(rsp->data), "60145F01");
}

TEST(SecureMessaging, RefusesAnswersThatEndTheSession) {
  struct Case {
    const char* name;
    const char* answer;
    ErrorKind kind;
  };
  // Every case ends the session: a changed MAC or status and a missing DO8E give BadMac, a bare
  // status word, whether an error or 9000, gives SessionEnded, and an object cut short gives
  // BadResponse.
  const Case cases[] = {
      {"one flipped MAC byte", "990290008E08FA855A5D4C50A8EC9000", ErrorKind::BadMac},
      {"flipped status under the MAC", "990290018E08FA855A5D4C50A8ED9000", ErrorKind::BadMac},
      {"no MAC object", "990290009000", ErrorKind::BadMac},
      {"bare status word", "6A82", ErrorKind::SessionEnded},
      {"bare success", "9000", ErrorKind::SessionEnded},
      {"secure messaging objects missing", "6987", ErrorKind::SessionEnded},
      {"secure messaging objects wrong", "6988", ErrorKind::SessionEnded},
      {"cut object", "9902908E", ErrorKind::BadResponse},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new session because each refusal wipes the keys of the one it hit.
    auto sm = workedExampleSession();
    (void)sm->wrap({0x00, 0xA4, 0x02, 0x0C, fromHex("011E"), std::nullopt});
    auto rsp = sm->unwrap(fromHex(c.answer));
    ASSERT_FALSE(rsp.ok());
    EXPECT_EQ(rsp.error().kind, c.kind);
    // The session is over: keys gone, nothing more is wrapped or accepted.
    EXPECT_FALSE(sm->active());
    EXPECT_TRUE(sm->encKeyForTesting().empty());
    EXPECT_TRUE(sm->wrap({0x00, 0xB0, 0, 0, {}, 4}).empty());
    // Even the answer accepted in ProtectedSelectAndItsAnswer is now refused, with SessionEnded
    // rather than a MAC error.
    EXPECT_EQ(sm->unwrap(fromHex("990290008E08FA855A5D4C50A8ED9000")).error().kind, ErrorKind::SessionEnded);
  }
}

TEST(SecureMessaging, RefusesAProtectedAnswerWithoutItsStatusObject) {
  // A good MAC over nothing but the counter: the status word 9000 outside it
  // could have been put there by anyone on the link.
  auto sm = workedExampleSession();
  (void)sm->wrap({0x00, 0xA4, 0x02, 0x0C, fromHex("011E"), std::nullopt});
  // This is the counter as the wrap left it; the answer's MAC must cover the next value.
  Bytes ssc = sm->ssc();
  // Adding one to the last byte stands for a counter increment only because that byte does not
  // roll over in this session.
  ++ssc.back();
  Bytes mac = retailMac(fromHex("F1CB1F1FB5ADF208806B89DC579DC1F8"), ssc);
  auto rsp = sm->unwrap(fromHex("8E08" + toHex(mac) + "9000"));
  ASSERT_FALSE(rsp.ok());
  EXPECT_EQ(rsp.error().kind, ErrorKind::BadMac);
  EXPECT_FALSE(sm->active());
}

TEST(SecureMessaging, LongFormLengthsAndExtendedLe) {
  // A 300-byte UPDATE-like command and an extended Le: DO87 needs 82 xx xx,
  // the APDU extended length, and DO97 two bytes.
  auto sm = workedExampleSession();
  // 300 data bytes and an Le of 1000 both overflow a short APDU, which forces the extended form.
  CommandApdu cmd{0x00, 0xD6, 0x00, 0x00, Bytes(300, 0x41), 1000};
  Bytes wrapped = sm->wrap(cmd);
  ASSERT_GT(wrapped.size(), 7u);
  EXPECT_EQ(toHex(ByteView(wrapped).first(7)), "0CD60000000143");  // Lc = 0x0143: DO87 309, DO97 4, DO8E 10
  EXPECT_EQ(toHex(ByteView(wrapped).subspan(7, 4)), "87820131");    // 0x131 = 1 + 304
  // Offset 7 + 4 + 305 skips the APDU header, the DO87 header and its 305-byte value (a padding
  // indicator and 300 data bytes padded to 304) to reach DO97, whose 03E8 is Le 1000.
  EXPECT_EQ(toHex(ByteView(wrapped).subspan(7 + 4 + 305, 4)), "97020" "3E8");
  // The protected command ends in a two-byte extended Le of 0000.
  EXPECT_EQ(toHex(ByteView(wrapped).last(2)), "0000");
}

TEST(MrzKey, ChecksItsInput) {
  struct Case {
    const char* text;
    bool ok;
    const char* information;
  };
  // Fields may carry lower case and spaces and may include their check digits; a 12-digit number
  // keeps only its last 9 digits. The refused rows cover a wrong check digit, month 13, a '-' in
  // the number, an empty field, two or four fields, and a letter O inside a date.
  const Case cases[] = {
      {"L898902C,690806,940623", true, "L898902C<369080619406236"},
      {" l898902c , 690806 , 940623 ", true, "L898902C<369080619406236"},
      {"L898902C,6908061,9406236", true, "L898902C<369080619406236"},  // check digits given and right
      {"L898902C,6908062,940623", false, nullptr},                     // wrong check digit
      {"001099012345,990101,390101", true, "099012345999010183901016"},  // 12-digit ID: last 9 digits
      {"L898902C,691306,940623", false, nullptr},                      // month 13
      {"L8989-2C,690806,940623", false, nullptr},
      {",690806,940623", false, nullptr},
      {"L898902C,690806", false, nullptr},
      {"L898902C,690806,940623,1", false, nullptr},
      {"L898902C,69O806,940623", false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto k = MrzKey::parse(c.text);
    // ASSERT stops the case before k-> or k.error() is read on the wrong branch.
    ASSERT_EQ(k.ok(), c.ok);
    if (c.ok) {
      EXPECT_EQ(k->information(), c.information);
    } else {
      EXPECT_EQ(k.error().kind, ErrorKind::InvalidMrz);
    }
  }
  // A ready 24-character string is checked too: changing the number's check digit, and then the
  // expiry's, is refused.
  EXPECT_FALSE(MrzKey::fromInformation("L898902C<469080619406236").ok());
  EXPECT_FALSE(MrzKey::fromInformation("L898902C<369080619406237").ok());
}
