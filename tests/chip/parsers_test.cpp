// The BER-TLV reader and the parsers of the chip's files, on hand-made bytes.
#include <gtest/gtest.h>

#include "ekyc_chip/lds.h"
#include "ekyc_chip/sim/sample_card.h"
#include "ekyc_chip/tlv.h"

using namespace ekyc::chip;

TEST(Tlv, ReadsTagsAndLengthsOrRefuses) {
  struct Case {
    const char* name;
    const char* hex;
    bool ok;
    uint32_t tag;
    size_t valueLength;
  };
  // Multi-byte tags keep all their bytes, so 5F1F reads as 0x5F1F and 5F8F01, whose second byte
  // has its high bit set, as 0x5F8F01. The refused rows are an indefinite length 80, a five-byte
  // length (85), a value or length running past the end, a tag that runs on too long, bytes left
  // after the single object, and empty input.
  const Case table[] = {
      {"one-byte tag, short length", "0403AABBCC", true, 0x04, 3},
      {"two-byte tag", "5F1F03414243", true, 0x5F1F, 3},
      {"three-byte tag", "5F8F0101AA", true, 0x5F8F01, 1},
      {"zero length", "3000", true, 0x30, 0},
      {"indefinite length", "3080AABB0000", false, 0, 0},
      {"five length bytes", "30850000000001AA", false, 0, 0},
      {"value past the end", "0405AABB", false, 0, 0},
      {"long length past the end", "04820100AA", false, 0, 0},
      {"length bytes cut", "0482", false, 0, 0},
      {"tag cut", "5F", false, 0, 0},
      {"tag too long", "5F8F8F8F0101", false, 0, 0},
      {"trailing bytes", "0401AA00", false, 0, 0},
      {"empty", "", false, 0, 0},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.name);
    Bytes data = fromHex(c.hex);
    auto t = parseSingleTlv(data);
    ASSERT_EQ(t.ok(), c.ok);
    // Refused rows have no tag or length to compare.
    if (!c.ok) continue;
    EXPECT_EQ(t->tag, c.tag);
    EXPECT_EQ(t->value.size(), c.valueLength);
  }
  // Long forms with one and two length bytes.
  for (size_t n : {200u, 300u, 70000u}) {
    SCOPED_TRACE(n);
    Bytes b = makeTlv(0x04, Bytes(n, 0x55));
    auto t = parseSingleTlv(b);
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(t->value.size(), n);
    // With a one-byte tag and at most four length bytes the first six bytes hold the whole header;
    // header plus value length must equal the encoded size, e.g. 3 + 200 = 203 for n = 200.
    auto h = parseTlvHeader(ByteView(b).first(6));
    ASSERT_TRUE(h.ok());
    EXPECT_EQ(h->headerLength + h->valueLength, b.size());
  }
}

TEST(Dg1, ParsesTheMrzLayouts) {
  // ICAO example passport (TD3) and a TD1 card whose number runs into the optional data.
  auto td3 = parseMrzText("P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<"
                          "L898902C36UTO7408122F1204159ZE184226B<<<<<10");
  ASSERT_TRUE(td3.ok()) << td3.error().message;
  // Two 44-character lines make TD3; '<<' divides the primary identifier from the secondary one,
  // and a single '<' inside a name becomes a space.
  EXPECT_EQ(td3->format, "TD3");
  EXPECT_EQ(td3->documentNumber, "L898902C3");
  EXPECT_EQ(td3->primaryIdentifier, "ERIKSSON");
  EXPECT_EQ(td3->secondaryIdentifier, "ANNA MARIA");
  EXPECT_EQ(td3->dateOfBirth, "740812");
  EXPECT_EQ(td3->sex, "F");
  EXPECT_TRUE(td3->checkDigitsValid);

  // Three 30-character lines make TD1. The number D23145890 is followed by '<' where its check
  // digit would be, so it runs on into the optional data: 734 joins it and the 9 after that is its
  // check digit.
  auto td1 = parseMrzText("I<UTOD23145890<7349<<<<<<<<<<<"
                          "3407127M9507122UTO<<<<<<<<<<<2"
                          "STEVENSON<<PETER<JOHN<<<<<<<<<");
  ASSERT_TRUE(td1.ok()) << td1.error().message;
  EXPECT_EQ(td1->format, "TD1");
  EXPECT_EQ(td1->documentNumber, "D23145890734");
  EXPECT_EQ(td1->primaryIdentifier, "STEVENSON");
  EXPECT_EQ(td1->secondaryIdentifier, "PETER JOHN");
  EXPECT_TRUE(td1->checkDigitsValid);

  auto flipped = parseMrzText("P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<"
                              "L898902C36UTO7408122F1204158ZE184226B<<<<<10");
  ASSERT_TRUE(flipped.ok());
  EXPECT_FALSE(flipped->checkDigitsValid);
  EXPECT_FALSE(parseMrzText("TOO SHORT").ok());
  // A DG1 whose MRZ object 5F1F is empty is refused.
  EXPECT_FALSE(parseDg1(fromHex("6103 5F1F00")).ok());
}

TEST(Dg13, ItemsNestedPairsAndUnknownIndexes) {
  // Indexes 1, 2, 9, 13 and 15 land in named fields, and item 13 with its two texts and the true
  // flag yields both father and mother; 16 and 40 have no field and go to otherItems in their
  // order, with all their texts.
  std::vector<sim::Dg13Item> items = {
      {1, {"001099012345"}},
      {2, {"TRẦN THỊ MẪU"}},
      {9, {std::string(300, 'x')}},  // long-form lengths in the item and the file
      {13, {"CHA", "MẸ"}, true},
      {15, {"123456789"}},
      {16, {"card generation specific"}},
      {40, {"a", "b"}},
  };
  Bytes file = sim::makeDg13(items);
  auto p = parseDg13(file);
  ASSERT_TRUE(p.ok()) << p.error().message;
  EXPECT_EQ(p->idNumber, "001099012345");
  EXPECT_EQ(p->fullName, "TRẦN THỊ MẪU");
  EXPECT_EQ(p->placeOfResidence.size(), 300u);
  EXPECT_EQ(p->fatherName, "CHA");
  EXPECT_EQ(p->motherName, "MẸ");
  EXPECT_EQ(p->oldIdNumber, "123456789");
  ASSERT_EQ(p->otherItems.size(), 2u);
  EXPECT_EQ(p->otherItems[0].index, 16);
  EXPECT_EQ(p->otherItems[1].index, 40);
  EXPECT_EQ(p->otherItems[1].texts, (std::vector<std::string>{"a", "b"}));

  // Other string types and a wrapper sequence around the items.
  Bytes bmp = makeTlv(0x30, {makeTlv(0x02, Bytes{0x02}), makeTlv(0x1E, fromHex("0054 1EA7 006E"))});
  Bytes bad = makeTlv(0x30, {makeTlv(0x02, Bytes{0x04}), makeTlv(0x0C, fromHex("4EFF80"))});
  auto q = parseDg13(makeTlv(0x6D, {makeTlv(0x30, {makeTlv(0x02, Bytes{0x01}), bmp, bad})}));
  ASSERT_TRUE(q.ok()) << q.error().message;
  EXPECT_EQ(q->fullName, "Tần");
  // Each invalid byte becomes the replacement character U+FFFD, encoded as EF BF BD.
  EXPECT_EQ(q->sex, "N\xEF\xBF\xBD\xEF\xBF\xBD");  // invalid UTF-8 replaced, never passed on

  // An empty DG13 and a file under the wrong outer tag 61 are refused too.
  EXPECT_FALSE(parseDg13(fromHex("6D00")).ok());
  EXPECT_FALSE(parseDg13(fromHex("6D053005020101")).ok());  // item runs past the file
  EXPECT_FALSE(parseDg13(fromHex("61023000")).ok());
}

TEST(Dg2, FaceImageInBothFormats) {
  for (ImageFormat format : {ImageFormat::Jpeg, ImageFormat::Jpeg2000}) {
    SCOPED_TRACE(imageFormatName(format));
    int w = 0, h = 0;
    // The builder returns the picture and fills in w and h, which both the parsed record and the
    // decoder must reproduce.
    Bytes picture = sim::makeFacePicture(format, 6000, w, h);
    auto face = parseDg2(sim::makeDg2(format, picture, w, h));
    ASSERT_TRUE(face.ok()) << face.error().message;
    EXPECT_EQ(face->format, format);
    EXPECT_EQ(face->data, picture);
    EXPECT_EQ(face->width, w);
    auto decoded = decodeFaceImage(face->format, face->data);
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    EXPECT_EQ(decoded->width, w);
    EXPECT_EQ(decoded->height, h);
    // A picture cut short is refused or decoded, never a crash.
    (void)decodeFaceImage(format, ByteView(picture).first(picture.size() / 3));
  }
  // A bare picture without the facial record around it.
  int w = 0, h = 0;
  Bytes picture = sim::makeFacePicture(ImageFormat::Jpeg, 3000, w, h);
  // The picture sits directly in 5F2E under 75, 7F61 and 7F60, with no facial record header, and
  // JPEG is still reported as its format.
  Bytes bare = makeTlv(0x75, {makeTlv(0x7F61, {makeTlv(0x7F60, {makeTlv(0x5F2E, picture)})})});
  auto face = parseDg2(bare);
  ASSERT_TRUE(face.ok());
  EXPECT_EQ(face->format, ImageFormat::Jpeg);
  // A 7F61 with nothing inside, and a JPEG cut to its first four bytes, are refused.
  EXPECT_FALSE(parseDg2(fromHex("7503 7F6100")).ok());
  EXPECT_FALSE(decodeFaceImage(ImageFormat::Jpeg, fromHex("FFD8FF00")).ok());
}

TEST(Com, ListsDataGroups) {
  auto com = parseCom(sim::makeCom({1, 2, 13, 14}));
  ASSERT_TRUE(com.ok());
  // Builder and parser must agree on the data group list, in its order, and on an LDS version of
  // 0107.
  EXPECT_EQ(com->dataGroups, (std::vector<int>{1, 2, 13, 14}));
  EXPECT_EQ(com->ldsVersion, "0107");
  // An EF.COM whose 5F01 is empty is refused.
  EXPECT_FALSE(parseCom(fromHex("6003 5F0100")).ok());
}
