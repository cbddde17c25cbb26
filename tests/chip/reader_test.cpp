// The reader end to end against the simulated chip: a whole read, the
// faults a real card and link produce, and the log kept free of personal data.
#include <gtest/gtest.h>

#include "chip_fixture.h"
#include "ekyc_chip/chip_reader.h"
#include "ekyc_chip/passive_auth.h"
#include "ekyc_chip/sim/simulated_chip.h"
#include "ekyc_chip/tlv.h"

using namespace ekyc::chip;
using chiptest::sampleCard;

namespace {

MrzKey sampleKey() {
  // value() assumes the sample card's number and dates form a valid key; every test that reads the
  // sample uses this same key.
  const auto& c = sampleCard();
  return MrzKey::make(c.documentNumber, c.dateOfBirth, c.dateOfExpiry).value();
}

const FileReport* report(const ChipContents& c, const std::string& name) {
  for (const auto& f : c.files)
    if (f.name == name) return &f;
  return nullptr;
}

}  // namespace

TEST(ChipReader, ReadsEveryFileWholeAndParsesThem) {
  sim::SimulatedChip chip(sampleKey(), sampleCard().files);
  std::vector<std::pair<std::string, size_t>> progress;
  ReadOptions options;
  // The callback checks that no report exceeds its total and records the order of files, so the
  // last entry shows which file finished last.
  options.progress = [&](const std::string& f, size_t done, size_t total) {
    EXPECT_LE(done, total);
    progress.emplace_back(f, done);
  };
  auto contents = ChipReader(chip, options).read(sampleKey());
  ASSERT_TRUE(contents.ok()) << contents.error().message;
  EXPECT_EQ(contents->com, sampleCard().files.at(kFidCom));
  EXPECT_EQ(contents->sod, sampleCard().files.at(kFidSod));
  EXPECT_EQ(contents->dataGroups, sampleCard().dataGroups);
  EXPECT_EQ(contents->listedDataGroups, (std::vector<int>{1, 2, 13}));
  // A single authentication means the whole read ran in one session with no reconnect.
  EXPECT_EQ(chip.authentications(), 1);
  // Some cards refuse SELECT of the master file; the reader never needs it.
  EXPECT_EQ(chip.selectMfCount(), 0);
  // DG2 came in 223-byte chunks, with progress after each.
  const FileReport* dg2 = report(*contents, "DG2");
  ASSERT_NE(dg2, nullptr);
  EXPECT_EQ(dg2->size, sampleCard().dataGroups.at(2).size());
  // Each chunk carries at most 223 bytes, so a 6690-byte file would need at least 30 chunks;
  // integer division keeps this a lower bound.
  EXPECT_GE(dg2->chunks, int(dg2->size / 223));
  // The final progress report is for DG13, so no file is read after it.
  EXPECT_EQ(progress.back().first, "DG13");

  auto dg1 = parseDg1(contents->dataGroups.at(1));
  ASSERT_TRUE(dg1.ok());
  EXPECT_EQ(dg1->documentNumber, "099012345");
  EXPECT_TRUE(dg1->checkDigitsValid);
  auto face = parseDg2(contents->dataGroups.at(2));
  ASSERT_TRUE(face.ok());
  auto decoded = decodeFaceImage(face->format, face->data);
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  EXPECT_EQ(decoded->width, sampleCard().faceWidth);
  auto dg13 = parseDg13(contents->dataGroups.at(13));
  ASSERT_TRUE(dg13.ok());
  EXPECT_EQ(dg13->fullName, "TRẦN THỊ MẪU");
}

TEST(ChipReader, EveryRefusalOfTheCryptogramIsAWrongKey) {
  struct Case {
    uint16_t sw;
    ErrorKind kind;
  };
  // Each status word is what the chip returns for the cryptogram. Every one except 6985 must
  // become AccessDenied with the fixed hint, and in all cases the status is kept in the error.
  const Case cases[] = {
      {0x6300, ErrorKind::AccessDenied}, {0x63C2, ErrorKind::AccessDenied}, {0x6982, ErrorKind::AccessDenied},
      {0x6984, ErrorKind::AccessDenied}, {0x6988, ErrorKind::AccessDenied}, {0x6A80, ErrorKind::AccessDenied},
      // Not about the key: the command came out of order.
      {0x6985, ErrorKind::BadResponse},
  };
  // Differs from the sample's document number only in its last digit.
  auto wrong = MrzKey::make("099012346", "990101", "390101").value();
  for (const auto& c : cases) {
    SCOPED_TRACE(swHex(c.sw));
    sim::ChipFaults faults;
    faults.refuseCryptogramWith = c.sw;
    // A fresh chip per case keeps one case's fault from leaking into the next.
    sim::SimulatedChip chip(sampleKey(), sampleCard().files, faults);
    auto contents = ChipReader(chip).read(wrong);
    ASSERT_FALSE(contents.ok());
    EXPECT_EQ(contents.error().kind, c.kind);
    EXPECT_EQ(contents.error().sw, c.sw);
    if (c.kind == ErrorKind::AccessDenied) {
      EXPECT_EQ(contents.error().message, "access denied: check the document number and dates");
    }
  }
}

TEST(ChipReader, ResumesDg2AfterALostTagAtTheOffsetReached) {
  sim::ChipFaults faults;
  // Drops the card at byte 6000 of DG2; the reader must reconnect, authenticate again, and
  // continue from that offset rather than from zero.
  faults.loseTagAt = {{dataGroupFid(2), 6000}};
  sim::SimulatedChip chip(sampleKey(), sampleCard().files, faults);
  std::vector<size_t> dg2Progress;
  ReadOptions options;
  options.progress = [&](const std::string& f, size_t done, size_t) {
    if (f == "DG2") dg2Progress.push_back(done);
  };
  auto contents = ChipReader(chip, options).read(sampleKey());
  ASSERT_TRUE(contents.ok()) << contents.error().message;
  EXPECT_EQ(contents->dataGroups.at(2), sampleCard().dataGroups.at(2));
  EXPECT_EQ(chip.reconnects(), 1);
  EXPECT_EQ(chip.authentications(), 2);  // a new session after the card came back
  EXPECT_EQ(report(*contents, "DG2")->resumes, 1);
  // Progress never went back: reading went on from the offset reached.
  for (size_t i = 1; i < dg2Progress.size(); ++i) EXPECT_GT(dg2Progress[i], dg2Progress[i - 1]);
}

TEST(ChipReader, AnEmptyAnswerIsALostCardWhereverItComes) {
  // Some PC/SC drivers hand the command in flight when the card leaves back
  // as an answer without a byte.
  struct Case {
    const char* name;
    std::optional<std::pair<uint16_t, size_t>> atFile;
    int atCommand;
  };
  // Each case places the loss either by file and byte offset or, with no file, by the command
  // count field alone; in every case a single reconnect must yield the full contents with nothing
  // missing.
  const Case cases[] = {
      {"session start", std::nullopt, 3},
      {"EF.COM", std::pair<uint16_t, size_t>{kFidCom, 0}, 0},
      {"EF.SOD", std::pair<uint16_t, size_t>{kFidSod, 600}, 0},
      {"DG1", std::pair<uint16_t, size_t>{dataGroupFid(1), 20}, 0},
      {"DG2", std::pair<uint16_t, size_t>{dataGroupFid(2), 6000}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::ChipFaults faults;
    faults.lossAsEmptyAnswer = true;
    faults.loseTagAt = c.atFile;
    faults.loseTagAtCommand = c.atCommand;
    sim::SimulatedChip chip(sampleKey(), sampleCard().files, faults);
    auto contents = ChipReader(chip).read(sampleKey());
    ASSERT_TRUE(contents.ok()) << contents.error().message;
    EXPECT_EQ(chip.reconnects(), 1);
    EXPECT_EQ(contents->sod, sampleCard().files.at(kFidSod));
    EXPECT_EQ(contents->dataGroups, sampleCard().dataGroups);
    EXPECT_TRUE(contents->missingDataGroups.empty());
  }
}

TEST(ChipReader, GivesUpWhenTheCardDoesNotComeBackNamingTheFile) {
  for (bool emptyAnswer : {false, true}) {
    SCOPED_TRACE(emptyAnswer ? "empty answer" : "lost tag");
    sim::ChipFaults faults;
    faults.loseTagAt = {{dataGroupFid(2), 3000}};
    faults.lossAsEmptyAnswer = emptyAnswer;
    sim::SimulatedChip chip(sampleKey(), sampleCard().files, faults);
    ReadOptions options;
    // With no resumes allowed, the first loss is final, and both forms of loss must give TagLost
    // naming DG2 and the byte reached.
    options.maxResumes = 0;
    auto contents = ChipReader(chip, options).read(sampleKey());
    ASSERT_FALSE(contents.ok());
    EXPECT_EQ(contents.error().kind, ErrorKind::TagLost);
    EXPECT_EQ(contents.error().message.rfind("DG2 broke off at byte ", 0), 0u) << contents.error().message;
  }
}

TEST(ChipReader, EmptySecurityObjectFileLeavesPassiveAuthenticationImpossible) {
  // The chip answers the first READ BINARY of the empty file with a bare 6282.
  auto files = sampleCard().files;
  // EF.SOD stays on the chip but holds zero bytes.
  files[kFidSod] = {};
  sim::ChipFaults faults;
  faults.bareErrorStatus = true;
  sim::SimulatedChip chip(sampleKey(), files, faults);
  auto contents = ChipReader(chip).read(sampleKey());
  ASSERT_TRUE(contents.ok()) << contents.error().message;
  EXPECT_TRUE(contents->sod.empty());
  EXPECT_EQ(contents->dataGroups, sampleCard().dataGroups);
  EXPECT_TRUE(report(*contents, "EF.SOD")->present);
  // One session for the bare status it ended, none spent on asking again.
  EXPECT_EQ(chip.authentications(), 2);
  std::string notes;
  for (const auto& n : contents->notes) notes += n + "\n";
  EXPECT_NE(notes.find("EF.SOD is empty"), std::string::npos) << notes;
  // With no security object, passive authentication can only be NotPossible, even though the file
  // was reported present.
  EXPECT_EQ(verifyPassive(contents->sod, contents->dataGroups, nullptr).state, PassiveAuthState::NotPossible);
}

TEST(ChipReader, AdaptsToTheLengthsTheChipAndLinkAccept) {
  struct Case {
    const char* name;
    uint32_t maxLe;
    bool chipExtended, linkExtended;
    size_t largestAnswerAtLeast, largestAnswerAtMost;
  };
  // Each case bounds the largest answer, allowing 40 bytes over the data. With maxLe 100 it stays
  // at or below 140. Only when both chip and link accept extended length must it reach at least
  // 4096; if either side refuses, it stays at or below 263.
  const Case cases[] = {
      {"small maximum Le", 100, false, false, 0, 100 + 40},
      {"extended length on both sides", 65536, true, true, 4096, 65536},
      {"link extended, chip refuses it", 256, false, true, 0, 223 + 40},
      {"chip extended, link short", 65536, true, false, 0, 223 + 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::ChipFaults faults;
    faults.maxLe = c.maxLe;
    faults.chipExtendedLength = c.chipExtended;
    faults.linkExtendedLength = c.linkExtended;
    sim::SimulatedChip chip(sampleKey(), sampleCard().files, faults);
    auto contents = ChipReader(chip).read(sampleKey());
    ASSERT_TRUE(contents.ok()) << contents.error().message;
    EXPECT_EQ(contents->dataGroups, sampleCard().dataGroups);
    EXPECT_GE(chip.largestAnswer(), c.largestAnswerAtLeast);
    EXPECT_LE(chip.largestAnswer(), c.largestAnswerAtMost);
  }
}

TEST(ChipReader, GarbledMacEndsTheReadWithoutUsingTheAnswer) {
  sim::ChipFaults faults;
  faults.garbleMacOfAnswer = 6;  // inside EF.COM / EF.SOD reading
  sim::SimulatedChip chip(sampleKey(), sampleCard().files, faults);
  // The read must stop with BadMac rather than go on with the garbled answer.
  auto contents = ChipReader(chip).read(sampleKey());
  ASSERT_FALSE(contents.ok());
  EXPECT_EQ(contents.error().kind, ErrorKind::BadMac);
}

TEST(ChipReader, NotesPaceAndTheDataGroupsItDoesNotRead) {
  sim::SampleCardOptions o;
  // DG3, DG14 and DG15 are listed in EF.COM. The reader must note them, and PACE, without reading
  // DG3, and still use BAC.
  o.extraListed = {3, 14, 15};
  auto card = sim::makeSampleCard(chiptest::goodPki(), o);
  sim::ChipFaults faults;
  faults.offersPace = true;
  sim::SimulatedChip chip(sampleKey(), card.files, faults);
  auto contents = ChipReader(chip).read(sampleKey());
  ASSERT_TRUE(contents.ok()) << contents.error().message;
  EXPECT_TRUE(contents->paceOffered);
  EXPECT_EQ(contents->accessControl, "BAC");
  std::string notes;
  for (const auto& n : contents->notes) notes += n + "\n";
  for (const char* dg : {"DG3", "DG14", "DG15", "PACE"}) EXPECT_NE(notes.find(dg), std::string::npos) << dg;
  EXPECT_EQ(contents->dataGroups.count(3), 0u);
}

TEST(ChipReader, MissingOptionalDataGroupIsSkipped) {
  auto files = sampleCard().files;
  // The read still succeeds, but DG13 is marked not present, listed as missing, and given a note
  // starting with its name.
  files.erase(dataGroupFid(13));  // listed in EF.COM, absent on the chip
  sim::SimulatedChip chip(sampleKey(), files);
  auto contents = ChipReader(chip).read(sampleKey());
  ASSERT_TRUE(contents.ok()) << contents.error().message;
  EXPECT_EQ(contents->dataGroups.count(13), 0u);
  EXPECT_EQ(contents->dataGroups.count(2), 1u);
  EXPECT_FALSE(report(*contents, "DG13")->present);
  // The read is not whole, and says which file it lacks.
  EXPECT_EQ(contents->missingDataGroups, std::vector<int>{13});
  bool noted = false;
  for (const auto& n : contents->notes) noted |= n.rfind("DG13 ", 0) == 0;
  EXPECT_TRUE(noted);
}

TEST(ChipReader, LogCarriesNoPersonalValue) {
  // Captures the log across a resumed read, a passive check and a read against a chip with another
  // key. The "chip:" check keeps the absence checks from passing on an empty log.
  chiptest::LogCapture log;
  {
    sim::ChipFaults faults;
    faults.loseTagAt = {{dataGroupFid(2), 5000}};
    sim::SimulatedChip chip(sampleKey(), sampleCard().files, faults);
    auto contents = ChipReader(chip).read(sampleKey());
    ASSERT_TRUE(contents.ok());
    (void)verifyPassive(contents->sod, contents->dataGroups, nullptr);
    sim::SimulatedChip wrong(MrzKey::make("123456789", "010101", "300101").value(), sampleCard().files);
    (void)ChipReader(wrong).read(sampleKey());
  }
  std::string text = log.text();
  EXPECT_NE(text.find("chip:"), std::string::npos) << "the read logged nothing at all";
  for (const auto& value : sampleCard().personalValues) EXPECT_EQ(text.find(value), std::string::npos) << value;
  auto key = sampleKey();
  // The key seed in hex must not appear either, besides the card's personal values.
  EXPECT_EQ(text.find(toHex(key.keySeed().view())), std::string::npos);
}

TEST(ChipReader, ReadsPastOffset32767WithTheOddInstruction) {
  auto files = sampleCard().files;
  // A DG2 of about 40 KB (any bytes will do for the reader).
  Bytes big = makeTlv(0x75, Bytes(40000, 0x5A));
  files[dataGroupFid(2)] = big;
  sim::SimulatedChip chip(sampleKey(), files);
  auto contents = ChipReader(chip).read(sampleKey());
  ASSERT_TRUE(contents.ok()) << contents.error().message;
  EXPECT_EQ(contents->dataGroups.at(2), big);
}
