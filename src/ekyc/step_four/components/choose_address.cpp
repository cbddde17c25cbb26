/*
 * Keeps the address and branch pickers' selection state over a province tree. PickerStateBase
 * holds the tree, the selected codes with their cached tree indices, the selector texts and the
 * entry lists; store() changes a field and emits its signal only when the value differs. load()
 * records the stored codes, sets loaded_ and calls reload(), which selects the codes found in the
 * tree; setProvinces() runs reload() again when a tree arrives after load(). The choose*() methods
 * take an index into the list last offered, update the selection and texts and rebuild the next
 * level's entries.
 */
#include "step_four/components/choose_address.h"

namespace ekyc {
namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// ---- both pickers ----

void PickerStateBase::setProvinces(const ProvinceTree& tree) {
  // An equal tree changes nothing and emits no signal.
  if (tree == tree_) return;
  const bool wasEmpty = tree_.count() == 0;
  tree_ = tree;
  emit provincesChanged();
  // A reload happens only when a loaded picker goes from an empty tree to a nonempty one; a change
  // between two nonempty trees does not reload.
  if (loaded_ && wasEmpty && tree_.count() > 0) reload();
}

const api::ProvinceInfos* PickerStateBase::selectedProvince() const {
  if (selectedProvinceCode_.isEmpty()) return nullptr;
  const auto& all = tree_.provinces();
  const std::string code = selectedProvinceCode_.toStdString();
  // The cached index is used only if it still holds the selected code; -1 from reload() or a
  // replaced tree falls back to the search below.
  if (provinceIndex_ >= 0 && provinceIndex_ < int(all.size()) && all[std::size_t(provinceIndex_)].provinceCode == code)
    return &all[std::size_t(provinceIndex_)];
  // First province with the code wins.
  for (const auto& p : all)
    if (p.provinceCode == code) return &p;
  return nullptr;
}

const api::DistrictsInfos* PickerStateBase::selectedDistrict() const {
  const api::ProvinceInfos* p = selectedProvince();
  // No province or no district code gives null.
  if (!p || selectedDistrictCode_.isEmpty()) return nullptr;
  const std::string code = selectedDistrictCode_.toStdString();
  const auto& all = p->districtsInfos;
  if (districtIndex_ >= 0 && districtIndex_ < int(all.size()) && all[std::size_t(districtIndex_)].districtCode == code)
    return &all[std::size_t(districtIndex_)];
  for (const auto& d : all)
    if (d.districtCode == code) return &d;
  return nullptr;
}

void PickerStateBase::selectProvince(int index, const api::ProvinceInfos& p) {
  // The index is stored unchecked; selectedProvince() verifies it against the code.
  provinceIndex_ = index;
  store(selectedProvinceCode_, qs(p.provinceCode), &PickerStateBase::selectedProvinceCodeChanged);
  store(provinceText_, qs(p.provinceName), &PickerStateBase::provinceTextChanged);
}

void PickerStateBase::selectDistrict(int index, const api::DistrictsInfos& d) {
  // reload() passes -1, so the district is then found by code.
  districtIndex_ = index;
  store(selectedDistrictCode_, qs(d.districtCode), &PickerStateBase::selectedDistrictCodeChanged);
  store(districtText_, qs(d.districtName), &PickerStateBase::districtTextChanged);
}

SearchableEntries PickerStateBase::buildProvinceEntries() {
  std::vector<EKycSearchableListModel> entries;
  entries.reserve(tree_.provinces().size());
  // Entries follow tree order, so an entry's index is the province's tree index, which
  // chooseProvince() relies on.
  for (const auto& p : tree_.provinces()) entries.push_back(EKycSearchableListModel::make(qs(p.provinceCode), qs(p.provinceName)));
  return SearchableEntries(std::move(entries));
}

// A null province gives an empty list.
SearchableEntries PickerStateBase::districtEntriesOf(const api::ProvinceInfos* p) const {
  std::vector<EKycSearchableListModel> entries;
  if (p) {
    entries.reserve(p->districtsInfos.size());
    for (const auto& d : p->districtsInfos)
      entries.push_back(EKycSearchableListModel::make(qs(d.districtCode), qs(d.districtName)));
  }
  return SearchableEntries(std::move(entries));
}

// ---- address picker ----

void ChooseAddressState::load(const QString& provinceCode, const QString& districtCode, const QString& wardCode) {
  storedProvince_ = provinceCode;
  storedDistrict_ = districtCode;
  storedWard_ = wardCode;
  // Lets setProvinces() run reload() again if the tree arrives after this call.
  loaded_ = true;
  reload();
}

// Each level is matched on its own, province by province, as the codes are
// unique across the whole country; the last match wins.
void ChooseAddressState::reload() {
  const std::string province = storedProvince_.toStdString();
  const std::string district = storedDistrict_.toStdString();
  const std::string ward = storedWard_.toStdString();
  const auto& all = tree_.provinces();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const api::ProvinceInfos& p = all[i];
    // A later province with the same code replaces an earlier match.
    if (!province.empty() && p.provinceCode == province) selectProvince(int(i), p);
    if (district.empty()) continue;
    for (const auto& d : p.districtsInfos)
      if (d.districtCode == district) selectDistrict(-1, d);
    if (ward.empty()) continue;
    // Wards are searched in every district of the province; the last match wins.
    for (const auto& d : p.districtsInfos)
      for (const auto& w : d.wardsInfos)
        if (w.wardCode == ward) setWard(qs(w.wardCode), qs(w.wardName));
  }
  // Only province entries are built here; districtEntries() and wardEntries() build the others
  // when first asked.
  provinceEntries_ = buildProvinceEntries();
}

void ChooseAddressState::setWard(const QString& code, const QString& text) {
  store(selectedWardCode_, code, &ChooseAddressState::selectedWardCodeChanged);
  store(wardText_, text, &ChooseAddressState::wardTextChanged);
}

SearchableEntries ChooseAddressState::districtEntries() {
  // Built when empty, so a province without districts gives an empty list that is rebuilt on each
  // call.
  if (districtEntries_.isEmpty()) districtEntries_ = districtEntriesOf(selectedProvince());
  return districtEntries_;
}

SearchableEntries ChooseAddressState::wardEntries() {
  if (wardEntries_.isEmpty()) {
    std::vector<EKycSearchableListModel> entries;
    if (const api::DistrictsInfos* d = selectedDistrict()) {
      entries.reserve(d->wardsInfos.size());
      for (const auto& w : d->wardsInfos) entries.push_back(EKycSearchableListModel::make(qs(w.wardCode), qs(w.wardName)));
    }
    wardEntries_ = SearchableEntries(std::move(entries));
  }
  return wardEntries_;
}

EKycSearchableListModel ChooseAddressState::chooseProvince(int index) {
  const auto& all = tree_.provinces();
  // The index must fit both the offered list and the tree; with 63 provinces, index 63 returns an
  // empty entry and changes nothing.
  if (index < 0 || index >= provinceEntries_.count() || index >= int(all.size())) return {};
  const api::ProvinceInfos& p = all[std::size_t(index)];
  selectProvince(index, p);
  districtEntries_ = districtEntriesOf(&p);
  // The district and ward stay selected until new ones are chosen; only the
  // texts ask for a new choice.
  store(districtText_, kChoose, &PickerStateBase::districtTextChanged);
  store(wardText_, kChoose, &ChooseAddressState::wardTextChanged);
  // The offered entry has the code and name just selected.
  return provinceEntries_.at(index);
}

EKycSearchableListModel ChooseAddressState::chooseDistrict(int index) {
  const api::ProvinceInfos* p = selectedProvince();
  // The index must fit both the offered list and the selected province's districts.
  if (!p || index < 0 || index >= districtEntries_.count() || index >= int(p->districtsInfos.size())) return {};
  const api::DistrictsInfos& d = p->districtsInfos[std::size_t(index)];
  selectDistrict(index, d);
  std::vector<EKycSearchableListModel> entries;
  entries.reserve(d.wardsInfos.size());
  // The ward list is built directly from the chosen district rather than through wardEntries().
  for (const auto& w : d.wardsInfos) entries.push_back(EKycSearchableListModel::make(qs(w.wardCode), qs(w.wardName)));
  wardEntries_ = SearchableEntries(std::move(entries));
  store(wardText_, kChoose, &ChooseAddressState::wardTextChanged);
  return districtEntries_.at(index);
}

EKycSearchableListModel ChooseAddressState::chooseWard(int index) {
  // Only the list bound is checked; the entry itself supplies the ward's code and name.
  if (index < 0 || index >= wardEntries_.count()) return {};
  const EKycSearchableListModel e = wardEntries_.at(index);
  setWard(e.code, e.name);
  return e;
}

// ---- branch picker ----

SearchableEntries ChooseBranchState::branchEntriesOf(const std::vector<api::BranchInfos>& branches) {
  std::vector<EKycSearchableListModel> entries;
  entries.reserve(branches.size());
  // Entries follow the order of the given branches.
  for (const auto& b : branches) entries.push_back(EKycSearchableListModel::make(qs(b.branchCode), qs(b.branchName)));
  return SearchableEntries(std::move(entries));
}

void ChooseBranchState::load(const QString& provinceCode, const QString& districtCode, const QString& branchCode) {
  storedProvince_ = provinceCode;
  storedDistrict_ = districtCode;
  storedBranch_ = branchCode;
  loaded_ = true;
  reload();
}

void ChooseBranchState::reload() {
  const std::string province = storedProvince_.toStdString();
  const std::string district = storedDistrict_.toStdString();
  const std::string branch = storedBranch_.toStdString();
  const auto& all = tree_.provinces();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const api::ProvinceInfos& p = all[i];
    // The same last-match-wins rule as the address picker, with branches matched among the
    // province's own branches.
    if (!province.empty() && p.provinceCode == province) selectProvince(int(i), p);
    if (!district.empty())
      for (const auto& d : p.districtsInfos)
        if (d.districtCode == district) selectDistrict(-1, d);
    if (!branch.empty())
      for (const auto& b : p.branchInfos)
        if (b.branchCode == branch) setBranch(qs(b.branchCode), qs(b.branchName), qs(b.branchAddress));
  }
  provinceEntries_ = buildProvinceEntries();
}

void ChooseBranchState::setBranch(const QString& code, const QString& text, const QString& address) {
  store(selectedBranchCode_, code, &ChooseBranchState::selectedBranchCodeChanged);
  store(branchText_, text, &ChooseBranchState::branchTextChanged);
  store(branchAddress_, address, &ChooseBranchState::branchAddressChanged);
}

SearchableEntries ChooseBranchState::districtEntries() {
  if (districtEntries_.isEmpty()) districtEntries_ = districtEntriesOf(selectedProvince());
  return districtEntries_;
}

SearchableEntries ChooseBranchState::branchEntries() {
  if (branchEntries_.isEmpty()) {
    const api::DistrictsInfos* d = selectedDistrict();
    // No selected district gives an empty list.
    branchEntries_ = d ? branchEntriesOf(d->branchInfos) : SearchableEntries(std::vector<EKycSearchableListModel>{});
  }
  return branchEntries_;
}

EKycSearchableListModel ChooseBranchState::chooseProvince(int index) {
  const auto& all = tree_.provinces();
  if (index < 0 || index >= provinceEntries_.count() || index >= int(all.size())) return {};
  const api::ProvinceInfos& p = all[std::size_t(index)];
  selectProvince(index, p);
  districtEntries_ = districtEntriesOf(&p);
  // A branch may be chosen right away, among all of the province's own branches.
  branchEntries_ = branchEntriesOf(p.branchInfos);
  store(districtText_, kChoose, &PickerStateBase::districtTextChanged);
  store(branchText_, kChoose, &ChooseBranchState::branchTextChanged);
  // Cleared because no branch is chosen after a new province.
  store(branchAddress_, QString(), &ChooseBranchState::branchAddressChanged);
  return provinceEntries_.at(index);
}

EKycSearchableListModel ChooseBranchState::chooseDistrict(int index) {
  const api::ProvinceInfos* p = selectedProvince();
  if (!p || index < 0 || index >= districtEntries_.count() || index >= int(p->districtsInfos.size())) return {};
  const api::DistrictsInfos& d = p->districtsInfos[std::size_t(index)];
  selectDistrict(index, d);
  // The branch list narrows to the chosen district's branches.
  branchEntries_ = branchEntriesOf(d.branchInfos);
  store(branchText_, kChoose, &ChooseBranchState::branchTextChanged);
  store(branchAddress_, QString(), &ChooseBranchState::branchAddressChanged);
  return districtEntries_.at(index);
}

EKycSearchableListModel ChooseBranchState::chooseBranch(int index) {
  if (index < 0 || index >= branchEntries_.count()) return {};
  const EKycSearchableListModel e = branchEntries_.at(index);
  QString address;
  // The first branch of the province with the chosen code gives the address; no selected province
  // leaves it empty.
  if (const api::ProvinceInfos* p = selectedProvince()) {
    const std::string code = e.code.toStdString();
    for (const auto& b : p->branchInfos)
      if (b.branchCode == code) {
        address = qs(b.branchAddress);
        break;
      }
  }
  setBranch(e.code, e.name, address);
  return e;
}

}  // namespace ekyc
