#pragma once
// What the address picker (EKycChooseAddress) and the branch picker
// (EKycChooseBranch) keep while they are shown: the selector texts, the
// selected codes and the entry lists they offer.  The QML elements draw them,
// open the searchable list on the offered entries and report each choice to
// their page; they never touch a state object.
//
// Entries are built lazily: provinces when the picker is created, districts
// when a province is chosen (or the district selector is opened), wards or
// branches when a district is chosen.  An entry's position in its list is its
// position in the tree, so duplicate codes in a broken tree still lead to the
// province or district that was tapped.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "step_four/components/searchable_list.h"
#include "step_four/province_tree.h"

namespace ekyc {

// Shared by both pickers: the tree, the province cascade and its texts.
class PickerStateBase : public QObject {
  Q_OBJECT
  Q_PROPERTY(ekyc::ProvinceTree provinces READ provinces WRITE setProvinces NOTIFY provincesChanged)
  Q_PROPERTY(QString provinceText READ provinceText NOTIFY provinceTextChanged)
  Q_PROPERTY(QString districtText READ districtText NOTIFY districtTextChanged)
  Q_PROPERTY(QString selectedProvinceCode READ selectedProvinceCode NOTIFY selectedProvinceCodeChanged)
  Q_PROPERTY(QString selectedDistrictCode READ selectedDistrictCode NOTIFY selectedDistrictCodeChanged)
public:
  static inline const QString kChoose = QStringLiteral("Chọn ...");

  explicit PickerStateBase(QObject* parent = nullptr) : QObject(parent) {}

  const ProvinceTree& provinces() const { return tree_; }
  // A picker created before its tree arrived is loaded again when it arrives.
  void setProvinces(const ProvinceTree& tree);
  const QString& provinceText() const { return provinceText_; }
  const QString& districtText() const { return districtText_; }
  const QString& selectedProvinceCode() const { return selectedProvinceCode_; }
  const QString& selectedDistrictCode() const { return selectedDistrictCode_; }

  Q_INVOKABLE ekyc::SearchableEntries provinceEntries() const { return provinceEntries_; }

signals:
  void provincesChanged();
  void provinceTextChanged();
  void districtTextChanged();
  void selectedProvinceCodeChanged();
  void selectedDistrictCodeChanged();

protected:
  virtual void reload() = 0;
  const api::ProvinceInfos* selectedProvince() const;
  const api::DistrictsInfos* selectedDistrict() const;
  template <typename Obj>
  void store(QString& field, const QString& value, void (Obj::*signal)()) {
    if (field == value) return;
    field = value;
    emit(static_cast<Obj*>(this)->*signal)();
  }
  void selectProvince(int index, const api::ProvinceInfos& p);
  void selectDistrict(int index, const api::DistrictsInfos& d);
  SearchableEntries buildProvinceEntries();
  SearchableEntries districtEntriesOf(const api::ProvinceInfos* p) const;

  ProvinceTree tree_;
  bool loaded_ = false;
  SearchableEntries provinceEntries_;
  SearchableEntries districtEntries_;
  QString provinceText_ = kChoose;
  QString districtText_ = kChoose;
  QString selectedProvinceCode_;
  QString selectedDistrictCode_;
  int provinceIndex_ = -1;  // in the tree; -1: by code
  int districtIndex_ = -1;  // in the selected province; -1: by code
};

class ChooseAddressState : public PickerStateBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(EKycChooseAddressState)
  Q_PROPERTY(QString wardText READ wardText NOTIFY wardTextChanged)
  Q_PROPERTY(QString selectedWardCode READ selectedWardCode NOTIFY selectedWardCodeChanged)
public:
  explicit ChooseAddressState(QObject* parent = nullptr) : PickerStateBase(parent) {}

  const QString& wardText() const { return wardText_; }
  const QString& selectedWardCode() const { return selectedWardCode_; }

  // On creation: selects the stored codes found in the tree and builds the
  // province entries.
  Q_INVOKABLE void load(const QString& provinceCode, const QString& districtCode, const QString& wardCode);

  // The lists the selectors offer; district and ward lists are built first
  // when empty (from the selected province, and district).
  Q_INVOKABLE ekyc::SearchableEntries districtEntries();
  Q_INVOKABLE ekyc::SearchableEntries wardEntries();

  // A choice from the list last offered by the selector (its index there);
  // returns the chosen entry, an empty one for an index outside the list.
  Q_INVOKABLE ekyc::EKycSearchableListModel chooseProvince(int index);
  Q_INVOKABLE ekyc::EKycSearchableListModel chooseDistrict(int index);
  Q_INVOKABLE ekyc::EKycSearchableListModel chooseWard(int index);

signals:
  void wardTextChanged();
  void selectedWardCodeChanged();

private:
  void reload() override;
  void setWard(const QString& code, const QString& text);
  QString storedProvince_, storedDistrict_, storedWard_;
  SearchableEntries wardEntries_;
  QString wardText_ = kChoose;
  QString selectedWardCode_;
};

class ChooseBranchState : public PickerStateBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(EKycChooseBranchState)
  Q_PROPERTY(QString branchText READ branchText NOTIFY branchTextChanged)
  Q_PROPERTY(QString branchAddress READ branchAddress NOTIFY branchAddressChanged)
  Q_PROPERTY(QString selectedBranchCode READ selectedBranchCode NOTIFY selectedBranchCodeChanged)
public:
  explicit ChooseBranchState(QObject* parent = nullptr) : PickerStateBase(parent) {}

  const QString& branchText() const { return branchText_; }
  const QString& branchAddress() const { return branchAddress_; }
  const QString& selectedBranchCode() const { return selectedBranchCode_; }

  Q_INVOKABLE void load(const QString& provinceCode, const QString& districtCode, const QString& branchCode);

  Q_INVOKABLE ekyc::SearchableEntries districtEntries();
  Q_INVOKABLE ekyc::SearchableEntries branchEntries();

  Q_INVOKABLE ekyc::EKycSearchableListModel chooseProvince(int index);
  Q_INVOKABLE ekyc::EKycSearchableListModel chooseDistrict(int index);
  // The branch address is looked up among the selected province's own
  // branches (empty when the code is not there).
  Q_INVOKABLE ekyc::EKycSearchableListModel chooseBranch(int index);

signals:
  void branchTextChanged();
  void branchAddressChanged();
  void selectedBranchCodeChanged();

private:
  void reload() override;
  void setBranch(const QString& code, const QString& text, const QString& address);
  static SearchableEntries branchEntriesOf(const std::vector<api::BranchInfos>& branches);
  QString storedProvince_, storedDistrict_, storedBranch_;
  SearchableEntries branchEntries_;
  QString branchText_ = kChoose;
  QString branchAddress_;
  QString selectedBranchCode_;
};

}  // namespace ekyc
