// Passive authentication of the sample card against trust stores, and the
// states a bank's service must tell apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "chip_fixture.h"
#include "ekyc_chip/passive_auth.h"

using namespace ekyc::chip;
using chiptest::foreignPki;
using chiptest::goodPki;
using chiptest::sampleCard;
using chiptest::TempDir;

namespace {

// Each store gets exactly one CSCA; a certificate that addCertificate refuses shows up as a
// failure here, not where the store is used.
TrustStore storeWith(const sim::Cert& csca) {
  TrustStore s;
  EXPECT_TRUE(s.addCertificate(sim::certificateDer(csca)));
  return s;
}

// Copies bytes one for one into a string, for writing binary content through TempDir::write.
std::string asString(const Bytes& b) { return std::string(b.begin(), b.end()); }

}  // namespace

TEST(PassiveAuth, StatesForEachKindOfFault) {
  const auto& card = sampleCard();
  TrustStore good = storeWith(goodPki().csca);
  // Copies of the good card's parts are changed, so that each case below differs from the good
  // chain in one way only.
  auto tampered = card.dataGroups;
  tampered[13][40] ^= 0x20;  // one letter of the personal data changed
  // Built by the same routine but signed under another PKI, so its data and hashes are sound and
  // only the chain fails against the good store.
  auto foreignCard = sim::makeSampleCard(foreignPki());
  Bytes badSignature = card.files.at(kFidSod);
  badSignature[badSignature.size() - 10] ^= 0x01;  // inside the DS signature value

  struct Case {
    const char* name;
    Bytes sod;
    std::map<int, Bytes> dataGroups;
    const TrustStore* store;
    PassiveAuthState state;
  };
  // The security object, the data groups and the store are passed separately, so one card can be
  // checked with swapped parts or with no store; a bare object under tag 77 instead of a signed
  // security object gives NotPossible.
  const Case cases[] = {
      {"good chain", card.files.at(kFidSod), card.dataGroups, &good, PassiveAuthState::Verified},
      {"tampered data group", card.files.at(kFidSod), tampered, &good, PassiveAuthState::DataGroupAltered},
      {"DS from a foreign CSCA", foreignCard.files.at(kFidSod), foreignCard.dataGroups, &good, PassiveAuthState::UntrustedChain},
      {"signature broken", badSignature, card.dataGroups, &good, PassiveAuthState::SignatureInvalid},
      {"no trust store", card.files.at(kFidSod), card.dataGroups, nullptr, PassiveAuthState::NoTrustStoreConfigured},
      {"EF.SOD not a security object", Bytes{0x77, 0x03, 0x30, 0x01, 0x00}, card.dataGroups, &good, PassiveAuthState::NotPossible},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = verifyPassive(c.sod, c.dataGroups, c.store);
    // Comparing state names rather than enum values makes a failure print readable names, followed
    // by the detail text.
    EXPECT_EQ(passiveAuthStateName(r.state), std::string(passiveAuthStateName(c.state))) << r.detail;
  }
  // Hash results are kept per data group, so only DG13 fails while DG2 still matches, and the
  // detail text names DG13.
  auto altered = verifyPassive(card.files.at(kFidSod), tampered, &good);
  EXPECT_FALSE(altered.dataGroupHashes.at(13));
  EXPECT_TRUE(altered.dataGroupHashes.at(2));
  EXPECT_NE(altered.detail.find("DG13"), std::string::npos);
}

TEST(PassiveAuth, SaysWhichDataGroupsItCovered) {
  auto dgs = sampleCard().dataGroups;
  dgs.erase(2);  // the face was not read
  TrustStore good = storeWith(goodPki().csca);
  // Without DG2 the signature and the remaining hashes still hold, so the state stays Verified
  // while uncoveredDataGroups and detail list what was never checked; with every data group
  // present the detail is empty.
  auto r = verifyPassive(sampleCard().files.at(kFidSod), dgs, &good);
  EXPECT_EQ(r.state, PassiveAuthState::Verified);
  EXPECT_EQ(r.uncoveredDataGroups, std::vector<int>{2});
  EXPECT_EQ(r.detail, "covers DG1, DG13; not read, so not checked: DG2");
  auto whole = verifyPassive(sampleCard().files.at(kFidSod), sampleCard().dataGroups, &good);
  EXPECT_TRUE(whole.uncoveredDataGroups.empty());
  EXPECT_EQ(whole.detail, "");
}

TEST(PassiveAuth, DataGroupNotInTheSecurityObjectIsAltered) {
  auto dgs = sampleCard().dataGroups;
  // DG11 is not listed in the sample card's security object, so an extra data group the signer did
  // not list counts as altered rather than being ignored.
  dgs[11] = Bytes{0x6B, 0x00};
  TrustStore good = storeWith(goodPki().csca);
  auto r = verifyPassive(sampleCard().files.at(kFidSod), dgs, &good);
  EXPECT_EQ(r.state, PassiveAuthState::DataGroupAltered);
}

TEST(PassiveAuth, OlderDigestAlgorithmVerifies) {
  sim::SampleCardOptions o;
  o.digest = "SHA1";
  o.faceBytes = 2000;
  // The card is signed with SHA1 hashes and a smaller face, and the result reports the algorithm
  // it found.
  auto card = sim::makeSampleCard(goodPki(), o);
  TrustStore good = storeWith(goodPki().csca);
  auto r = verifyPassive(card.files.at(kFidSod), card.dataGroups, &good);
  EXPECT_EQ(r.state, PassiveAuthState::Verified) << r.detail;
  EXPECT_EQ(r.hashAlgorithm, "SHA1");
}

TEST(TrustStore, LoadsAFolderOfCertificatesAndMasterLists) {
  TempDir dir;
  dir.write("good.pem", sim::certificatePem(goodPki().csca));
  dir.write("notes.txt", "not a certificate, not looked at");
  dir.write("broken.cer", "garbage");
  // notes.txt is neither counted nor listed in skipped(), while broken.cer is listed and the load
  // still succeeds with the one good certificate.
  auto store = TrustStore::load(dir.path().string());
  ASSERT_TRUE(store.ok());
  EXPECT_EQ(store->size(), 1u);
  EXPECT_EQ(store->skipped(), std::vector<std::string>{"broken.cer"});
  EXPECT_EQ(verifyPassive(sampleCard().files.at(kFidSod), sampleCard().dataGroups, &*store).state, PassiveAuthState::Verified);

  // The same CSCA from a master list (DER certificates in a signed list).
  TempDir mlDir;
  // The master list is signed by the foreign CSCA yet carries both CSCAs, and both enter the
  // store, so the good card verifies through it.
  mlDir.write("csca.ml", asString(sim::makeMasterList(foreignPki(), {foreignPki().csca, goodPki().csca})));
  auto fromList = TrustStore::load(mlDir.path().string());
  ASSERT_TRUE(fromList.ok());
  EXPECT_EQ(fromList->size(), 2u);
  EXPECT_EQ(verifyPassive(sampleCard().files.at(kFidSod), sampleCard().dataGroups, &*fromList).state, PassiveAuthState::Verified);

  // A single DER file works too.
  TempDir one;
  one.write("good.der", asString(sim::certificateDer(goodPki().csca)));
  // A path naming one DER file instead of a folder loads that certificate alone.
  auto single = TrustStore::load((one.path() / "good.der").string());
  ASSERT_TRUE(single.ok());
  EXPECT_EQ(single->size(), 1u);
}

TEST(TrustStore, MissingOrEmptyFolder) {
  auto missing = TrustStore::load("/nonexistent/ekyc-csca");
  ASSERT_FALSE(missing.ok());
  // A missing path is a TrustStore error, while an empty folder loads without one.
  EXPECT_EQ(missing.error().kind, ErrorKind::TrustStore);
  TempDir empty;
  auto store = TrustStore::load(empty.path().string());
  ASSERT_TRUE(store.ok());
  // An empty store checks nothing: it says so rather than "untrusted".
  EXPECT_EQ(verifyPassive(sampleCard().files.at(kFidSod), sampleCard().dataGroups, &*store).state,
            PassiveAuthState::NoTrustStoreConfigured);
}
