// The pickers' own state (what the selectors show and offer, the cascades)
// and the search of the searchable list, on small literal trees.
#include "api/models/json_reader.h"
#include "helpers/diacritics.h"
#include "step_four/components/choose_address.h"
#include "step_four/components/searchable_list.h"
#include "ui_fixture.h"

namespace ekyc::testing {
namespace {

// The text each selector is expected to show while nothing is selected in it; provinceText,
// districtText, wardText and branchText are all compared with it.
const QString kChoose = QStringLiteral("Chọn ...");

// Two provinces; Đà Nẵng's own branch list holds a branch of no district and
// lacks the branch of Sơn Trà.
const char* const kTree = R"({"status":"SUCCESS","data":{"provinceInfos":[
  {"provinceName":"Hà Nội","provinceCode":"01","districtsInfos":[
    {"districtName":"Quận Ba Đình","districtCode":"001","wardsInfos":[
      {"wardName":"Phường Phúc Xá","wardCode":"00001"},{"wardName":"Phường Điện Biên","wardCode":"00019"}]},
    {"districtName":"Quận Hoàn Kiếm","districtCode":"002","wardsInfos":[
      {"wardName":"Phường Hàng Bài","wardCode":"00070"}]}]},
  {"provinceName":"Đà Nẵng","provinceCode":"48","districtsInfos":[
    {"districtName":"Quận Hải Châu","districtCode":"492","wardsInfos":[{"wardName":"Phường Hải Châu I","wardCode":"20236"}],
     "branchInfos":[{"branchName":"Chi nhánh Đà Nẵng","branchCode":"DN001","branchAddress":"52 Bạch Đằng"}]},
    {"districtName":"Quận Sơn Trà","districtCode":"493","wardsInfos":[],
     "branchInfos":[{"branchName":"Phòng giao dịch Sơn Trà","branchCode":"DN003","branchAddress":"1 Ngô Quyền"}]}],
   "branchInfos":[{"branchName":"Chi nhánh Đà Nẵng","branchCode":"DN001","branchAddress":"52 Bạch Đằng"},
                  {"branchName":"Phòng giao dịch Sân bay","branchCode":"DN009","branchAddress":"Sân bay Đà Nẵng"}]}]}})";

// Duplicate codes, empty names, missing district and ward lists.
const char* const kBrokenTree = R"json({"data":{"provinceInfos":[
  {"provinceName":"Hà Nội","provinceCode":"01","districtsInfos":[
    {"districtName":"Quận Hoàn Kiếm","districtCode":"002","wardsInfos":[
      {"wardName":"Phường Hàng Bài","wardCode":"00070"},{"wardName":"","wardCode":"00070"}]},
    {"districtName":"","districtCode":""}]},
  {"provinceName":"Hà Nội (mã trùng)","provinceCode":"01","districtsInfos":[
    {"districtName":"Quận Ba Đình","districtCode":"001","wardsInfos":null}]},
  {"provinceName":"","provinceCode":"02"},
  {"provinceName":"Tỉnh không mã","provinceCode":"","districtsInfos":null}]}})json";

// Parses a literal response with the app's own record reader and hands only data.provinceInfos to
// ProvinceTree, so the pickers see the province list and nothing else of the response.
ProvinceTree tree(const char* json) {
  return ProvinceTree(api::readRecord<api::ProvinceResponseModel>(json).data.provinceInfos);
}

// Reduces entries to their display names in order, so a whole list can be compared with one
// QStringList literal; an empty name stays an empty QString, which is how the broken tree's
// unnamed entries are expected.
QStringList names(const SearchableEntries& entries) {
  QStringList out;
  for (const auto& e : entries.entries()) out << e.name;
  return out;
}

// Marks are expected to go both from precomposed letters and from the decomposed input, and Đ must
// become D, which normalisation alone cannot do because Đ has no Unicode decomposition. Case is
// kept ("ĐẮK LẮK" gives "DAK LAK"), and text without marks such as "Quận 1" or a code passes
// through unchanged.
TEST(Diacritics, AreRemovedByNormalisationAndTheDRule) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Hà Nội", "Ha Noi"},
      {"Đà Nẵng", "Da Nang"},
      {"Thừa Thiên Huế", "Thua Thien Hue"},
      {"Phường Ước Lễ", "Phuong Uoc Le"},
      {"Hoà Quý", "Hoa Quy"},
      {"Ha\xcc\x80 N\xc3\xb4\xcc\xa3i", "Ha Noi"},  // typed decomposed
      {"ĐẮK LẮK", "DAK LAK"},
      {"Quận 1", "Quan 1"},
      {"DN001", "DN001"},
  };
  // Each failing row reports its input, so one broken case does not hide which one it was.
  for (const auto& c : cases) EXPECT_EQ(removeDiacritics(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(SearchableList, FindsNamesWithOrWithoutDiacriticsInAnyCaseAndByCode) {
  testApp();
  // The codes matter to the search: two names share "Hà", and the code HN9 lets "hn" find Hà Nam.
  SearchableEntries entries({EKycSearchableListModel::make(QStringLiteral("01"), QStringLiteral("Hà Nội")),
                             EKycSearchableListModel::make(QStringLiteral("22"), QStringLiteral("Quảng Ninh")),
                             EKycSearchableListModel::make(QStringLiteral("48"), QStringLiteral("Đà Nẵng")),
                             EKycSearchableListModel::make(QStringLiteral("79"), QStringLiteral("Hồ Chí Minh")),
                             EKycSearchableListModel::make(QStringLiteral("HN9"), QStringLiteral("Hà Nam"))});
  const struct {
    const char* query;
    std::vector<int> rows;
  } cases[] = {
      {"ha noi", {0}},       {"Hà Nội", {0}},  {"HA NOI", {0}}, {"hà", {0, 4}}, {"ha", {0, 4}},
      {"da nang", {2}},      {"đà", {2}},       {"4", {2}},      {"hn", {4}},    {"", {0, 1, 2, 3, 4}},
      {"Ha\xcc\x80", {0, 4}},  // "Hà" typed decomposed
      {"xyz", {}},
  };
  // filter returns source rows in ascending order. Diacritics and case are ignored on both query
  // and name, so "Hà Nội", "HA NOI" and "ha noi" all give {0}. A query matches inside a name or a
  // code: "4" finds Đà Nẵng through 48, while "hn" finds only HN9, not the letters of Hà Nội. An
  // empty query keeps every row, and "xyz" keeps none.
  for (const auto& c : cases) EXPECT_EQ(entries.filter(QString::fromUtf8(c.query)), c.rows) << c.query;

  // The list model narrows as the query grows and widens again.
  SearchableListModel model;
  model.setEntries(entries);
  EXPECT_EQ(model.rowCount(), 5);
  // "h" keeps four rows: Hà Nội, Quảng Ninh (the h at the end of Ninh), Hồ Chí Minh and Hà Nam.
  model.setQuery(QStringLiteral("h"));
  EXPECT_EQ(model.rowCount(), 4);
  model.setQuery(QStringLiteral("ho"));
  EXPECT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.entryAt(0).name, QStringLiteral("Hồ Chí Minh"));
  // Going back from "ho" to "h" brings the rows back, so each setQuery filters the full entries
  // again rather than the last result.
  model.setQuery(QStringLiteral("h"));
  EXPECT_EQ(model.rowCount(), 4);
  // Row 3 of the filtered model is source row 4 (Hà Nam): a tap on a filtered row must be resolved
  // through SourceIndexRole, not by its visible position.
  EXPECT_EQ(model.data(model.index(3), SearchableListModel::SourceIndexRole).toInt(), 4);
}

TEST(ChooseAddress, StoredCodesSelectTheirTextsAndOnlyProvincesAreBuilt) {
  testApp();
  ChooseAddressState s;
  s.setProvinces(tree(kTree));
  // load selects by code, so the texts come from the tree; the test name says that only the
  // province list is built here.
  s.load(QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("00019"));
  EXPECT_EQ(s.provinceText(), QStringLiteral("Hà Nội"));
  EXPECT_EQ(s.districtText(), QStringLiteral("Quận Ba Đình"));
  EXPECT_EQ(s.wardText(), QStringLiteral("Phường Điện Biên"));
  EXPECT_EQ(names(s.provinceEntries()), (QStringList{QStringLiteral("Hà Nội"), QStringLiteral("Đà Nẵng")}));
  // Each entry carries a diacritic-free form of its name alongside the name itself, ready for the
  // search.
  EXPECT_EQ(s.provinceEntries().at(1).nameWithoutDiacritics, QStringLiteral("Da Nang"));
  // The ward list of the stored district is built when asked for.
  EXPECT_EQ(names(s.wardEntries()), (QStringList{QStringLiteral("Phường Phúc Xá"), QStringLiteral("Phường Điện Biên")}));
}

TEST(ChooseAddress, CodesNotInTheTreeSelectNothingAndNothingIsOffered) {
  testApp();
  // Codes absent from the tree and empty codes are treated alike: every selector stays on kChoose,
  // and with no province chosen the district and ward lists are empty rather than listing
  // everything.
  for (const auto& codes : {std::array<const char*, 3>{"99", "999", "99999"}, std::array<const char*, 3>{"", "", ""}}) {
    ChooseAddressState s;
    s.setProvinces(tree(kTree));
    s.load(QString::fromLatin1(codes[0]), QString::fromLatin1(codes[1]), QString::fromLatin1(codes[2]));
    EXPECT_EQ(s.provinceText(), kChoose);
    EXPECT_EQ(s.districtText(), kChoose);
    EXPECT_EQ(s.wardText(), kChoose);
    EXPECT_TRUE(s.districtEntries().isEmpty());  // no province chosen yet
    EXPECT_TRUE(s.wardEntries().isEmpty());
  }
}

TEST(ChooseAddress, ProvinceChangeAsksForADistrictButKeepsTheOldWardList) {
  testApp();
  ChooseAddressState s;
  s.setProvinces(tree(kTree));
  s.load(QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("00019"));
  ASSERT_EQ(s.wardEntries().count(), 2);
  // chooseProvince returns the entry it selected, so the caller gets the code without a second
  // lookup.
  const EKycSearchableListModel province = s.chooseProvince(1);
  EXPECT_EQ(province.code, QStringLiteral("48"));
  EXPECT_EQ(s.provinceText(), QStringLiteral("Đà Nẵng"));
  EXPECT_EQ(s.districtText(), kChoose);
  EXPECT_EQ(s.wardText(), kChoose);
  EXPECT_EQ(names(s.districtEntries()), (QStringList{QStringLiteral("Quận Hải Châu"), QStringLiteral("Quận Sơn Trà")}));
  // Until chooseDistrict runs, wardEntries still holds the previous district's wards; the ward
  // text is already reset, so code that reads the list between the two choices gets Ba Đình's
  // wards, not Đà Nẵng's.
  EXPECT_EQ(s.wardEntries().count(), 2);  // Ba Đình's wards until a district is chosen
  const EKycSearchableListModel district = s.chooseDistrict(0);
  EXPECT_EQ(district.name, QStringLiteral("Quận Hải Châu"));
  EXPECT_EQ(names(s.wardEntries()), QStringList{QStringLiteral("Phường Hải Châu I")});
  EXPECT_EQ(s.chooseWard(0).code, QStringLiteral("20236"));
  EXPECT_EQ(s.wardText(), QStringLiteral("Phường Hải Châu I"));
  EXPECT_EQ(s.selectedWardCode(), QStringLiteral("20236"));
  // A position outside the list changes nothing.
  EXPECT_TRUE(s.chooseWard(5).code.isEmpty());
  EXPECT_EQ(s.wardText(), QStringLiteral("Phường Hải Châu I"));
}

TEST(ChooseAddress, BrokenTreeIsOfferedAsItIsAndTheTappedDuplicateLeadsToItsOwnDistricts) {
  testApp();
  ChooseAddressState s;
  s.setProvinces(tree(kBrokenTree));
  // The tree is offered as given: duplicate codes, empty names and null lists are neither dropped
  // nor merged.
  s.load(QStringLiteral("01"), QStringLiteral("002"), QStringLiteral("00070"));
  EXPECT_EQ(names(s.provinceEntries()),
            (QStringList{QStringLiteral("Hà Nội"), QStringLiteral("Hà Nội (mã trùng)"), QString(), QStringLiteral("Tỉnh không mã")}));
  // With two provinces under code 01, a lookup by code lands on the later one, while a choice by
  // position reaches each duplicate's own districts.
  EXPECT_EQ(s.provinceText(), QStringLiteral("Hà Nội (mã trùng)"));  // the last province with the code
  s.chooseProvince(0);
  EXPECT_EQ(names(s.districtEntries()), (QStringList{QStringLiteral("Quận Hoàn Kiếm"), QString()}));
  s.chooseProvince(1);
  EXPECT_EQ(names(s.districtEntries()), QStringList{QStringLiteral("Quận Ba Đình")});
  s.chooseDistrict(0);
  // A district whose ward list is null gives an empty ward list.
  EXPECT_TRUE(s.wardEntries().isEmpty());
  // Province 2 has no district list and province 3 has a null one; both offer no districts, and
  // choosing position 0 there returns an empty code instead of failing.
  for (int i : {2, 3}) {
    s.chooseProvince(i);
    EXPECT_TRUE(s.districtEntries().isEmpty());
    EXPECT_TRUE(s.chooseDistrict(0).code.isEmpty());
  }
}

TEST(ChooseAddress, PickerCreatedBeforeItsTreeFillsWhenTheTreeArrives) {
  testApp();
  ChooseAddressState s;
  // Codes loaded before any tree are kept: setProvinces then builds the list and applies them,
  // down to the ward text.
  s.load(QStringLiteral("48"), QStringLiteral("492"), QStringLiteral("20236"));
  EXPECT_TRUE(s.provinceEntries().isEmpty());
  s.setProvinces(tree(kTree));
  EXPECT_EQ(s.provinceEntries().count(), 2);
  EXPECT_EQ(s.wardText(), QStringLiteral("Phường Hải Châu I"));
}

TEST(ChooseBranch, BranchRightAfterAProvinceComesFromItsOwnListWithItsAddress) {
  testApp();
  ChooseBranchState s;
  s.setProvinces(tree(kTree));
  // With an empty district code, the branch is looked up in the province's own branch list, which
  // is where its address comes from.
  s.load(QStringLiteral("48"), QString(), QStringLiteral("DN001"));
  EXPECT_EQ(s.branchText(), QStringLiteral("Chi nhánh Đà Nẵng"));
  EXPECT_EQ(s.branchAddress(), QStringLiteral("52 Bạch Đằng"));

  // Choosing the province again, even the same one, clears the branch text and address and offers
  // the province's own two branches, not those of its districts.
  s.chooseProvince(1);
  EXPECT_EQ(s.branchText(), kChoose);
  EXPECT_TRUE(s.branchAddress().isEmpty());
  EXPECT_EQ(names(s.branchEntries()), (QStringList{QStringLiteral("Chi nhánh Đà Nẵng"), QStringLiteral("Phòng giao dịch Sân bay")}));
  EXPECT_EQ(s.chooseBranch(1).code, QStringLiteral("DN009"));
  EXPECT_EQ(s.branchAddress(), QStringLiteral("Sân bay Đà Nẵng"));

  // Sơn Trà's branch is not in the province's own list: chosen without an address.
  s.chooseDistrict(1);
  EXPECT_EQ(s.branchText(), kChoose);
  EXPECT_EQ(names(s.branchEntries()), QStringList{QStringLiteral("Phòng giao dịch Sơn Trà")});
  EXPECT_EQ(s.chooseBranch(0).name, QStringLiteral("Phòng giao dịch Sơn Trà"));
  EXPECT_EQ(s.selectedBranchCode(), QStringLiteral("DN003"));
  EXPECT_TRUE(s.branchAddress().isEmpty());
}

}  // namespace
}  // namespace ekyc::testing
