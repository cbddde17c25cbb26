/*
 * Holds the state of step four's pages 4.1 and 4.2 and of the final OTP request, and exposes it to
 * QML as properties. Each page load chains three service calls: lead info, provinces without a
 * branch, then provinces with a branch. A per-page counter drops the answers of a load that has
 * been superseded. Page edits go into two request records, which the submit methods validate,
 * adjust and send. notifyListeners compares every notifying property with the value last emitted
 * and fires only the signals of those that changed, then the general changed signal.
 */
#include "step_four/ekyc_step_four_notifier.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QPointer>
#include <QRegularExpression>
#include <array>

#include "api/step_four_api.h"
#include "core/services.h"
#include "helpers/dialogs.h"
#include "helpers/event_helper.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "shell/state_registry.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "ui/dropdown_entry.h"

namespace ekyc {
namespace {

// These two helpers convert between the UTF-8 std::string fields of the API records and QString.
QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

struct Use {
  const char* label;
  const char* value;
};
// The purposes of the account; the tab in index 3 is part of its label.
constexpr std::array<Use, 5> kUses{{
    {"Các mục đích khác phục vụ đời sống", "OTHER"},
    {"Nhận lương", "SALARY"},
    {"Thanh toán, chuyển tiền, kinh doanh trong nước", "NATIONAL_PAYMENT"},
    {"Thanh toán, chuyển tiền, kinh doanh\tquốc tế", "INTERNATIONAL_PAYMENT"},
    {"Quản lý dòng tiền", "CASH_FLOW"},
}};

// A JSON value of a record as a QML value (objects as maps, arrays as lists).
QVariant toVariant(const api::Json& j) {
  // Signed and unsigned integers both become qint64. Null and any other kind become an invalid
  // QVariant.
  switch (j.type()) {
    case api::Json::value_t::string: return qs(j.get_ref<const std::string&>());
    case api::Json::value_t::boolean: return j.get<bool>();
    case api::Json::value_t::number_integer:
    case api::Json::value_t::number_unsigned: return QVariant::fromValue(j.get<qint64>());
    case api::Json::value_t::number_float: return j.get<double>();
    case api::Json::value_t::object: {
      QVariantMap m;
      for (auto it = j.begin(); it != j.end(); ++it) m.insert(qs(it.key()), toVariant(it.value()));
      return m;
    }
    case api::Json::value_t::array: {
      QVariantList l;
      for (const auto& v : j) l.push_back(toVariant(v));
      return l;
    }
    default: return {};
  }
}

template <typename Record>
QVariantMap recordMap(const std::optional<Record>& r) {
  // A record goes through its toJson form, so QML sees the JSON field names. An absent record
  // gives an empty map.
  return r ? toVariant(r->toJson()).toMap() : QVariantMap();
}

// Advertising networks whose referral code may not be changed.
bool lockedNetwork(const QString& name) {
  // takeLeadInfo42 uses this to set m_canEditDaoNumber from the configured network name.
  return name == QLatin1String("Accesstrade") || name == QLatin1String("RIO") || name == QLatin1String("Main_Dinos");
}

// Referral names that are not a real lookup result.
bool rejectedDaoName(const QString& trimmed) {
  // These are exact comparisons on the trimmed name. logEventEkycSuccess uses them to choose
  // between the test event and the plain success event.
  return trimmed.isEmpty() || trimmed == QStringLiteral("Mã DAO không chính xác") ||
         trimmed == QStringLiteral("Mã giới thiệu không được ghi nhận trên kênh eKYC") ||
         trimmed == QStringLiteral("Mã giới thiệu không hợp lệ, vui lòng kiểm tra lại.");
}

}  // namespace

EKycStepFourNotifier::EKycStepFourNotifier(Services& services, QObject* parent) : QObject(parent), services_(services) {
  // The values the pages see before any notification.
  const QMetaObject* mo = metaObject();
  // The snapshot is taken once, so the first emitChanges compares against the real starting
  // values. Slot i - propertyOffset belongs to property i, the same mapping emitChanges uses.
  // Properties inherited from QObject are not included.
  for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) notified_.push_back(mo->property(i).read(this));
}

void EKycStepFourNotifier::notifyListeners() {
  // Each notify signal goes out only for a property whose value differs from the last one emitted.
  // changed always fires. Example: setIsLoading(true) called twice notifies isLoading once, and
  // the second call emits only changed.
  emitChanges();
  emit changed();
}

void EKycStepFourNotifier::emitChanges() {
  const QMetaObject* mo = metaObject();
  for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
    const QMetaProperty p = mo->property(i);
    // Properties without a notify signal keep their snapshot slot but are never compared again.
    if (!p.hasNotifySignal()) continue;
    QVariant now = p.read(this);
    QVariant& before = notified_[std::size_t(i - mo->propertyOffset())];
    if (now == before) continue;
    before = std::move(now);
    // A direct invocation runs the handlers before the loop reads the next property.
    p.notifySignal().invoke(this, Qt::DirectConnection);
  }
}

QVariantMap EKycStepFourNotifier::fourPointOneRequestModelMap() const { return recordMap(m_fourPointOneRequestModel); }
QVariantMap EKycStepFourNotifier::leadInfoResponseModel41Map() const { return recordMap(m_leadInfoResponseModel41); }
QVariantMap EKycStepFourNotifier::fourPointTwoRequestModelMap() const { return recordMap(m_fourPointTwoRequestModel); }
QVariantMap EKycStepFourNotifier::leadInfoResponseModelMap() const { return recordMap(m_leadInfoResponseModel); }

// Each card becomes a plain map. description passes through toVariant, so any JSON shape reaches
// QML. Each descriptionNew item becomes a map of a title and a list of content lines.
QVariantList EKycStepFourNotifier::cardsList() const {
  QVariantList out;
  for (const api::EKycCard& c : m_cards) {
    QVariantList descriptionNew;
    for (const api::DescriptionNew& d : c.descriptionNew) {
      QStringList content;
      for (const std::string& line : d.content) content << qs(line);
      descriptionNew.push_back(QVariantMap{{QStringLiteral("title"), qs(d.title)}, {QStringLiteral("content"), content}});
    }
    out.push_back(QVariantMap{{QStringLiteral("cardType"), qs(c.cardType)},
                              {QStringLiteral("title"), qs(c.title)},
                              {QStringLiteral("urlImg"), qs(c.urlImg)},
                              {QStringLiteral("description"), toVariant(c.description)},
                              {QStringLiteral("gift"), qs(c.gift)},
                              {QStringLiteral("linkGift"), qs(c.linkGift)},
                              {QStringLiteral("descriptionNew"), descriptionNew}});
  }
  return out;
}

void EKycStepFourNotifier::loadFailed(const Error& error, bool& failedFlag) {
  // Status failures have had their notice from the service client; a lost
  // connection or an unreadable answer has not, and the page keeps its
  // overlay, so the customer is told here.
  if (error.kind != ErrorKind::HttpStatus) ToastHelper::show(kRetryLater);
  // failedFlag is the 4.1 or 4.2 flag, passed by reference from the load that failed.
  failedFlag = true;
  notifyListeners();
}

// ---- setters ----

void EKycStepFourNotifier::setIsLoading(bool loading) {
  // Each plain setter assigns and then notifies. notifyListeners emits a property's own signal
  // only if the value really changed.
  m_isLoading = loading;
  notifyListeners();
}
void EKycStepFourNotifier::setUsePermantAddressAsCurrentAddress(bool use) {
  m_usePermantAddressAsCurrentAddress = use;
  notifyListeners();
}
void EKycStepFourNotifier::setSelectedUsesIndex(int index) {
  m_selectedUsesIndex = index;
  notifyListeners();
}
void EKycStepFourNotifier::setReceiveCardAt(int value) {
  m_receiveCardAt = value;
  notifyListeners();
}
void EKycStepFourNotifier::setOpenPrimeCard(int value) {
  m_openPrimeCard = value;
  notifyListeners();
}
void EKycStepFourNotifier::setOpenVirtualCard(int value) {
  m_openVirtualCard = value;
  notifyListeners();
}
void EKycStepFourNotifier::setCardGiftUrl(const QString& url) {
  m_cardGiftUrl = url;
  notifyListeners();
}
void EKycStepFourNotifier::setShouldEnableUserNameRegisterIxo(bool enable) {
  m_shouldEnableUserNameRegisterIxo = enable;
  notifyListeners();
}
void EKycStepFourNotifier::setIsReceiveAtCurrentAddressAddressError(bool error) {
  m_isReceiveAtCurrentAddressAddressError = error;
  notifyListeners();
}
void EKycStepFourNotifier::setCurrentFourPointOneAddressError(bool error) {
  m_currentFourPointOneAddressError = error;
  notifyListeners();
}
void EKycStepFourNotifier::setResidentalFourPointOneAddressError(bool error) {
  m_residentalFourPointOneAddressError = error;
  notifyListeners();
}

// The setters without an argument clear their flag or error text. The choose* methods call them
// once a selection has been made.
void EKycStepFourNotifier::setErrorGender() {
  m_errorGender = false;
  notifyListeners();
}
void EKycStepFourNotifier::setIsReceiveAtCurrentAddressProvinceError() {
  m_isReceiveAtCurrentAddressProvinceError = false;
  notifyListeners();
}
void EKycStepFourNotifier::setIsReceiveAtCurrentAddressDistrictError() {
  m_isReceiveAtCurrentAddressDistrictError = false;
  notifyListeners();
}
void EKycStepFourNotifier::setIsReceiveAtCurrentAddressWardError() {
  m_isReceiveAtCurrentAddressWardError = false;
  notifyListeners();
}
void EKycStepFourNotifier::setCurrentFourPointOneCityError() {
  m_currentFourPointOneCityError = false;
  notifyListeners();
}
void EKycStepFourNotifier::setCurrentFourPointOneDistrictError() {
  m_currentFourPointOneDistrictError = false;
  notifyListeners();
}
void EKycStepFourNotifier::setCurrentFourPointOneWardError() {
  m_currentFourPointOneWardError = false;
  notifyListeners();
}
void EKycStepFourNotifier::setErrorReceiveCardBrannchCode() {
  m_errorReceiveCardBrannchCode = false;
  notifyListeners();
}
void EKycStepFourNotifier::setErrCardRegister() {
  m_errCardRegister.clear();
  notifyListeners();
}
void EKycStepFourNotifier::setErrorVirtualCard() {
  m_errorVirtualCard.clear();
  notifyListeners();
}

// There is no notification here. The typed number counts only when getDAO or submitFourPointTwo
// reads it.
void EKycStepFourNotifier::setDaoNumber(const QString& text) { m_daoNumber = text; }

void EKycStepFourNotifier::checkUsePermantAddressAsCurrentAddress() {
  m_usePermantAddressAsCurrentAddress = !m_usePermantAddressAsCurrentAddress;
  // The 4.1 record follows the toggle only if it has been loaded.
  if (m_fourPointOneRequestModel) m_fourPointOneRequestModel->isUseCurAddress = m_usePermantAddressAsCurrentAddress;
  notifyListeners();
}

// ---- page 4.1 ----

QString EKycStepFourNotifier::usesValue(int index) {
  // An index outside kUses gives an empty string.
  if (index < 0 || index >= int(kUses.size())) return {};
  return QString::fromUtf8(kUses[std::size_t(index)].value);
}

int EKycStepFourNotifier::usesIndex(const QString& value) {
  for (std::size_t i = 0; i < kUses.size(); ++i)
    if (value == QLatin1String(kUses[i].value)) return int(i);
  // An unknown value, empty included, falls back to index 0. Example: usesIndex("SALARY") is 1,
  // and usesIndex("") is 0.
  return 0;
}

QVariantList EKycStepFourNotifier::usesChoices() const {
  QVariantList out;
  for (std::size_t i = 0; i < kUses.size(); ++i)
    out.push_back(QVariant::fromValue(
        EKycDropDownButtonModel{int(i), QString::fromUtf8(kUses[i].label), QString::fromUtf8(kUses[i].value)}));
  return out;
}

void EKycStepFourNotifier::loadLeadInfo41() {
  // Every call bumps load41_. The callbacks hold their own number, and current() fails once a
  // later load or showLoadedLeadInfo41 has bumped the counter, or once the notifier is gone.
  // Example: load 3 is in flight and the page opens again as load 4, so the answers of load 3
  // return early.
  const int load = ++load41_;
  m_isLoadedLeadInfo41 = false;
  m_leadInfo41LoadFailed = false;
  // No rebuild, but a page opened again must not take the data of the last
  // load for this one's.
  emitChanges();
  QPointer<EKycStepFourNotifier> self(this);
  auto current = [self, load] { return self && self->load41_ == load; };
  const api::StepFourApi api(services_, this);
  // api is captured by value in each callback, so the later calls do not depend on this function's
  // local. The first failure stops the chain through loadFailed and leaves m_isLoadedLeadInfo41
  // false.
  api.getLeadInfo41([this, current, api](Result<api::LeadInfoResponseModel41> lead) {
    if (!current()) return;
    if (!lead) return loadFailed(lead.error(), m_leadInfo41LoadFailed);
    takeLeadInfo41(std::move(lead).value());
    api.getProvinceNotHasBranch([this, current, api](Result<api::ProvinceResponseModel> all) {
      if (!current()) return;
      if (!all) return loadFailed(all.error(), m_leadInfo41LoadFailed);
      // The province trees are replaced only after a successful answer. The 4.2 load writes the
      // same two trees.
      m_provinceInfos = ProvinceTree(std::move(std::move(all).value().data.provinceInfos));
      api.getProvinceHasBranch([this, current](Result<api::ProvinceResponseModel> withBranch) {
        if (!current()) return;
        if (!withBranch) return loadFailed(withBranch.error(), m_leadInfo41LoadFailed);
        m_provinceInfosHasBrannch = ProvinceTree(std::move(std::move(withBranch).value().data.provinceInfos));
        m_isLoadedLeadInfo41 = true;
        // There is a single notification after all three answers, because takeLeadInfo41 does not
        // notify.
        notifyListeners();
      });
    });
  });
}

void EKycStepFourNotifier::takeLeadInfo41(api::LeadInfoResponseModel41 lead) {
  m_leadInfoResponseModel41 = std::move(lead);
  const auto& d = m_leadInfoResponseModel41->data;
  // The page index of the purpose comes from the service's value, with unknown values mapping to
  // index 0.
  m_selectedUsesIndex = usesIndex(qs(d.uses));
  m_usePermantAddressAsCurrentAddress = d.isUseCurAddress;
  // A fresh 4.1 record is built from the lead data, so edits made on an earlier visit are dropped.
  api::FourPointOneRequestModel r;
  r.gender = d.gender;
  r.isUSCitizen = false;  // never taken from the service
  r.residentialProvince = d.residentialProvince;
  r.residentialProvinceCode = d.residentialProvinceCode;
  r.residentialDistrict = d.residentialDistrict;
  r.residentialDistrictCode = d.residentialDistrictCode;
  r.residentialWard = d.residentialWard;
  r.residentialWardCode = d.residentialWardCode;
  r.residentialAddress = d.residentialAddress;
  r.isUseCurAddress = d.isUseCurAddress;
  r.currentProvince = d.currentProvince;
  r.currentDistrict = d.currentDistrict;
  r.currentWard = d.currentWard;
  r.currentProvinceCode = d.currentProvinceCode;
  r.currentDistrictCode = d.currentDistrictCode;
  r.currentWardCode = d.currentWardCode;
  r.currentAddress = d.currentAddress;
  r.uses = d.uses;
  m_fourPointOneRequestModel = std::move(r);
}

void EKycStepFourNotifier::showLoadedLeadInfo41(api::LeadInfoResponseModel41 lead, ProvinceTree provinces,
                                                ProvinceTree provincesWithBranch) {
  ++load41_;  // the answers of a load still under way are dropped
  m_leadInfo41LoadFailed = false;
  takeLeadInfo41(std::move(lead));
  m_provinceInfos = std::move(provinces);
  m_provinceInfosHasBrannch = std::move(provincesWithBranch);
  m_isLoadedLeadInfo41 = true;
  // The loaded flag and the data reach QML together here, without any service call.
  notifyListeners();
}

bool EKycStepFourNotifier::validateFourPointOne() {
  // With nothing loaded there is no record, and the check fails. Only a missing gender sets an
  // error flag here. Missing address codes make the result false without a flag, and the current
  // codes are checked only when the permanent address is not used.
  if (!m_fourPointOneRequestModel) return false;
  const auto& r = *m_fourPointOneRequestModel;
  bool ok = true;
  if (r.gender.empty()) {
    m_errorGender = true;
    notifyListeners();
    ok = false;
  }
  if (!r.isUseCurAddress && (r.currentProvinceCode.empty() || r.currentDistrictCode.empty() || r.currentWardCode.empty()))
    ok = false;
  if (r.residentialProvinceCode.empty() || r.residentialDistrictCode.empty() || r.residentialWardCode.empty()) ok = false;
  return ok;
}

void EKycStepFourNotifier::submitFourPointOne() {
  if (!validateFourPointOne()) {
    ToastHelper::showError(kFillEverything);
    return;
  }
  api::FourPointOneRequestModel record = *m_fourPointOneRequestModel;
  // The typed permanent detail lives in the lead data.
  const std::string typedDetail = m_leadInfoResponseModel41 ? m_leadInfoResponseModel41->data.residentialAddress : std::string();
  // The permanent detail is edited in the lead data (setPermanentDetail), not in the record, so
  // the record's copy is replaced here.
  record.residentialAddress = typedDetail;
  // When the permanent address serves as the current one, every current field is copied from its
  // residential counterpart, detail included.
  if (m_usePermantAddressAsCurrentAddress) {
    record.currentProvince = record.residentialProvince;
    record.currentProvinceCode = record.residentialProvinceCode;
    record.currentDistrict = record.residentialDistrict;
    record.currentDistrictCode = record.residentialDistrictCode;
    record.currentWard = record.residentialWard;
    record.currentWardCode = record.residentialWardCode;
    record.currentAddress = typedDetail;
  }
  setIsLoading(true);
  // Tag "0" is reported as Male and any other tag as Female. This feeds the event only.
  const QString gender = record.gender == "0" ? QStringLiteral("Male") : QStringLiteral("Female");
  QPointer<EKycStepFourNotifier> self(this);
  api::StepFourApi(services_, this).submitFourPointOne(record, [self, gender](Result<api::BaseResponseModel> answer) {
    if (!self) return;
    // Only status "SUCCESS" sends the event and opens page 4.2. The loading flag is cleared in
    // every case while the notifier still exists.
    if (answer && answer->status == "SUCCESS") {
      EventHelper::registerEvent(QStringLiteral("REGISTER_eKYC_INFORMATION_CONFIRM"), QStringLiteral("gender"), gender);
      NavigatorHelper::pushNamed(kFourPointTwo);
    }
    self->setIsLoading(false);
  });
}

void EKycStepFourNotifier::chooseGender(const QString& tag) {
  if (m_fourPointOneRequestModel) m_fourPointOneRequestModel->gender = ss(tag);
  // setErrorGender clears the gender error once a tag is chosen.
  setErrorGender();
}

void EKycStepFourNotifier::chooseUSCitizen(const QString& tag) {
  // Any tag other than "false" counts as a US citizen.
  if (m_fourPointOneRequestModel) m_fourPointOneRequestModel->isUSCitizen = tag != QLatin1String("false");
}

void EKycStepFourNotifier::choosePermanentProvince(const QString& code, const QString& name) {
  if (!m_fourPointOneRequestModel || !m_leadInfoResponseModel41) return;
  auto& d = m_leadInfoResponseModel41->data;
  auto& r = *m_fourPointOneRequestModel;
  // The code goes to both the lead data and the record. The district code is cleared in both, and
  // the district name in the record. The ward is cleared by the next district choice.
  d.residentialProvinceCode = r.residentialProvinceCode = ss(code);
  r.residentialProvince = ss(name);
  d.residentialDistrictCode.clear();
  r.residentialDistrictCode.clear();
  r.residentialDistrict.clear();
}

void EKycStepFourNotifier::choosePermanentDistrict(const QString& code, const QString& name) {
  if (!m_fourPointOneRequestModel || !m_leadInfoResponseModel41) return;
  auto& d = m_leadInfoResponseModel41->data;
  auto& r = *m_fourPointOneRequestModel;
  // A new district clears the ward code in both places and the ward name in the record.
  d.residentialDistrictCode = r.residentialDistrictCode = ss(code);
  r.residentialDistrict = ss(name);
  d.residentialWardCode.clear();
  r.residentialWardCode.clear();
  r.residentialWard.clear();
}

void EKycStepFourNotifier::choosePermanentWard(const QString& code, const QString& name) {
  if (!m_fourPointOneRequestModel || !m_leadInfoResponseModel41) return;
  m_leadInfoResponseModel41->data.residentialWardCode = m_fourPointOneRequestModel->residentialWardCode = ss(code);
  m_fourPointOneRequestModel->residentialWard = ss(name);
}

void EKycStepFourNotifier::setPermanentDetail(const QString& text) {
  // The permanent detail lives only in the lead data. submitFourPointOne copies it into the
  // record.
  if (m_leadInfoResponseModel41) m_leadInfoResponseModel41->data.residentialAddress = ss(text);
}

void EKycStepFourNotifier::permanentDetailLeft() {
  // The error is set when nothing is loaded or the detail is empty. It runs when the field loses
  // focus.
  setResidentalFourPointOneAddressError(!m_leadInfoResponseModel41 || m_leadInfoResponseModel41->data.residentialAddress.empty());
}

void EKycStepFourNotifier::chooseCurrentProvince(const QString& code, const QString& name) {
  if (!m_fourPointOneRequestModel || !m_leadInfoResponseModel41) return;
  auto& d = m_leadInfoResponseModel41->data;
  auto& r = *m_fourPointOneRequestModel;
  // This mirrors choosePermanentProvince and also clears the city error flag.
  d.currentProvinceCode = r.currentProvinceCode = ss(code);
  r.currentProvince = ss(name);
  d.currentDistrictCode.clear();
  r.currentDistrictCode.clear();
  r.currentDistrict.clear();
  setCurrentFourPointOneCityError();
}

void EKycStepFourNotifier::chooseCurrentDistrict(const QString& code, const QString& name) {
  if (!m_fourPointOneRequestModel || !m_leadInfoResponseModel41) return;
  auto& d = m_leadInfoResponseModel41->data;
  auto& r = *m_fourPointOneRequestModel;
  d.currentDistrictCode = r.currentDistrictCode = ss(code);
  r.currentDistrict = ss(name);
  d.currentWardCode.clear();
  r.currentWardCode.clear();
  r.currentWard.clear();
  setCurrentFourPointOneDistrictError();
}

void EKycStepFourNotifier::chooseCurrentWard(const QString& code, const QString& name) {
  if (!m_fourPointOneRequestModel || !m_leadInfoResponseModel41) return;
  m_leadInfoResponseModel41->data.currentWardCode = m_fourPointOneRequestModel->currentWardCode = ss(code);
  m_fourPointOneRequestModel->currentWard = ss(name);
  setCurrentFourPointOneWardError();
}

void EKycStepFourNotifier::setCurrentDetail(const QString& text) {
  // The current detail goes straight into the record, unlike the permanent one.
  if (m_fourPointOneRequestModel) m_fourPointOneRequestModel->currentAddress = ss(text);
}

void EKycStepFourNotifier::currentDetailLeft() {
  setCurrentFourPointOneAddressError(!m_fourPointOneRequestModel || m_fourPointOneRequestModel->currentAddress.empty());
}

void EKycStepFourNotifier::chooseUse(int index) {
  // Indexes outside kUses are ignored. The record takes the value string, and the page takes the
  // index through setSelectedUsesIndex.
  if (index < 0 || index >= int(kUses.size())) return;
  if (m_fourPointOneRequestModel) m_fourPointOneRequestModel->uses = ss(usesValue(index));
  setSelectedUsesIndex(index);
}

void EKycStepFourNotifier::leaveFourPointOne() {
  EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_INFORMATION_BACK"));
  // If the liveness-instruction page is already on the stack, navigation returns to it. Otherwise
  // it replaces the current page.
  if (NavigatorHelper::contains(kLivenessInstruction)) NavigatorHelper::popUntil(kLivenessInstruction);
  else NavigatorHelper::pushReplacementNamed(kLivenessInstruction);
}

// ---- page 4.2 ----

void EKycStepFourNotifier::loadLeadInfo42() {
  // This uses the same counter scheme as loadLeadInfo41. It also clears the three receive-at-home
  // location errors before the page shows again.
  const int load = ++load42_;
  m_isLoadedLeadInfo42 = false;
  m_leadInfo42LoadFailed = false;
  m_isReceiveAtCurrentAddressProvinceError = false;
  m_isReceiveAtCurrentAddressDistrictError = false;
  m_isReceiveAtCurrentAddressWardError = false;
  emitChanges();
  QPointer<EKycStepFourNotifier> self(this);
  auto current = [self, load] { return self && self->load42_ == load; };
  const api::StepFourApi api(services_, this);
  api.getLeadInfo42([this, current, api](Result<api::LeadInfoResponseModel> lead) {
    if (!current()) return;
    if (!lead) return loadFailed(lead.error(), m_leadInfo42LoadFailed);
    m_leadInfoResponseModel = std::move(lead).value();
    api.getProvinceNotHasBranch([this, current, api](Result<api::ProvinceResponseModel> all) {
      if (!current()) return;
      if (!all) return loadFailed(all.error(), m_leadInfo42LoadFailed);
      m_provinceInfos = ProvinceTree(std::move(std::move(all).value().data.provinceInfos));
      api.getProvinceHasBranch([this, current](Result<api::ProvinceResponseModel> withBranch) {
        if (!current()) return;
        if (!withBranch) return loadFailed(withBranch.error(), m_leadInfo42LoadFailed);
        m_provinceInfosHasBrannch = ProvinceTree(std::move(std::move(withBranch).value().data.provinceInfos));
        // takeLeadInfo42 sets the loaded flag and notifies, so no notification is needed here.
        takeLeadInfo42();
      });
    });
  });
}

void EKycStepFourNotifier::takeLeadInfo42() {
  const auto& d = m_leadInfoResponseModel->data;
  // A value of 0 means home delivery. validateFourPointTwo checks the home address only in that
  // case.
  m_receiveCardAt = d.isReceiveAtHome ? 0 : 1;
  notifyListeners();

  // When daoCode is "19655", the introducer is shown as the number instead of the code.
  m_daoNumber = d.daoCode == "19655" ? qs(d.introducer) : qs(d.daoCode);
  // The lookup's answer arrives later and writes m_daoNumber into whatever record exists then.
  // r.daoCode below carries the same number, so both orders agree.
  getDAO();  // not awaited

  // When no network name is configured, the number stays editable.
  m_canEditDaoNumber = !lockedNetwork(services_.config().adjustNetworkName().value_or(QString()));

  api::FourPointTwoRequestModel r;
  r.answerQuestion = d.answerQuestion;
  r.cardRegister = d.cardRegister;
  r.email = d.email;
  r.emailRegisterIxo = d.emailRegisterIxo;
  r.isReceiveAtHome = d.isReceiveAtHome;
  // An absent choice becomes false in the record, while m_openPrimeCard and m_openVirtualCard keep
  // -1 for "not answered".
  r.isRegisterCard = d.isRegisterCard.value_or(false);
  r.isRegisterCardVirtual = d.isRegisterCardVirtual.value_or(false);
  r.receiveCardBranchCode = d.receiveCardBranchCode;
  r.secretQuestion = d.secretQuestion;
  r.receiveCardBranchAddress = d.receiveCardBranchAddress;
  r.receiveCardBranchName = d.receiveCardBranchName;
  r.receiveCardBranchProvince = d.receiveCardBranchProvince;
  r.receiveCardBranchProvinceCode = d.receiveCardBranchProvinceCode;
  r.receiveCardBranchDistrict = d.receiveCardBranchDistrict;
  r.receiveCardBranchDistrictCode = d.receiveCardBranchDistrictCode;
  r.daoCode = ss(m_daoNumber);
  // When the lead uses its permanent address as current, the home delivery fields start from the
  // residential ones. Otherwise they start from the current ones.
  if (d.isUseCurAddress) {
    r.receiveAtHomeDetail = d.residentialAddress;
    r.receiveAtHomeDistrict = d.residentialDistrict;
    r.receiveAtHomeDistrictCode = d.residentialDistrictCode;
    r.receiveAtHomeProvince = d.residentialProvince;
    r.receiveAtHomeProvinceCode = d.residentialProvinceCode;
    r.receiveAtHomeWards = d.residentialWard;
    r.receiveAtHomeWardsCode = d.residentialWardCode;
  } else {
    r.receiveAtHomeDetail = d.currentAddress;
    r.receiveAtHomeDistrict = d.currentDistrict;
    r.receiveAtHomeDistrictCode = d.currentDistrictCode;
    r.receiveAtHomeProvince = d.currentProvince;
    r.receiveAtHomeProvinceCode = d.currentProvinceCode;
    r.receiveAtHomeWards = d.currentWard;
    r.receiveAtHomeWardsCode = d.currentWardCode;
  }
  // An existing username is kept. Otherwise the phone number is proposed. The username field's
  // enabled state is set from the same flag.
  r.userNameRegisterIxo = d.isQRAUserNamelExist ? d.userNameRegisterIxo : d.phone;
  m_fourPointTwoRequestModel = std::move(r);

  setShouldEnableUserNameRegisterIxo(d.isQRAUserNamelExist);
  // There are three states: -1 not answered, 0 yes, 1 no. Example: an absent isRegisterCard gives
  // -1, and true gives 0.
  m_openPrimeCard = !d.isRegisterCard ? -1 : (*d.isRegisterCard ? 0 : 1);
  m_openVirtualCard = !d.isRegisterCardVirtual ? -1 : (*d.isRegisterCardVirtual ? 0 : 1);
  // Validating at load time means a missing or malformed email shows its message as soon as the
  // page appears.
  validateEmail();
  m_isLoadedLeadInfo42 = true;
  notifyListeners();
}

void EKycStepFourNotifier::showLoadedLeadInfo42(api::LeadInfoResponseModel lead, ProvinceTree provinces,
                                                ProvinceTree provincesWithBranch) {
  ++load42_;  // a load under way is dropped
  m_leadInfo42LoadFailed = false;
  m_leadInfoResponseModel = std::move(lead);
  m_provinceInfos = std::move(provinces);
  m_provinceInfosHasBrannch = std::move(provincesWithBranch);
  takeLeadInfo42();
}

void EKycStepFourNotifier::showCards(std::vector<api::EKycCard> cards) {
  m_cards = std::move(cards);
  // When cards exist, the first one is preselected in the 4.2 record.
  if (!m_cards.empty() && m_fourPointTwoRequestModel) m_fourPointTwoRequestModel->cardRegister = m_cards.front().cardType;
  notifyListeners();
}

void EKycStepFourNotifier::getDAO() {
  m_daoError.clear();
  m_daoName.clear();
  notifyListeners();
  const QString number = m_daoNumber;
  QPointer<EKycStepFourNotifier> self(this);
  auto finish = [self] {
    if (!self) return;
    if (self->m_fourPointTwoRequestModel) self->m_fourPointTwoRequestModel->daoCode = ss(self->m_daoNumber);
    self->notifyListeners();
  };
  // A number shorter than 4 or longer than 6 characters skips the lookup. finish still copies the
  // number into the record and notifies. Example: "123" sends no request and leaves both name and
  // error empty.
  if (number.size() < 4 || number.size() > 6) return finish();
  api::StepFourApi(services_, this).getDAO(number, [self, finish](Result<api::DAOResponseModel> answer) {
    if (!self) return;
    // The last answer to arrive wins.
    if (answer) {
      self->m_daoName = qs(answer->data.name);
      // An answer with an empty name sets the wrong-code message.
      if (self->m_daoName.isEmpty()) self->m_daoError = kDaoWrong;
    }
    finish();
  });
}

bool EKycStepFourNotifier::isEmailValid(const QString& text) {
  // The local part is 5 to 32 of lower-case letters, digits, '_', '.' or '-'. Then comes '@', a
  // label of at least two lower-case letters or digits, and one or two suffixes of 2 to 4.
  // Upper-case letters and local parts under five characters fail.
  static const QRegularExpression pattern(QStringLiteral("^[a-z0-9_.-]{5,32}@[a-z0-9]{2,}(\\.[a-z0-9]{2,4}){1,2}$"));
  return pattern.match(text).hasMatch();
}

void EKycStepFourNotifier::validateEmail() {
  const QString email = m_fourPointTwoRequestModel ? qs(m_fourPointTwoRequestModel->email) : QString();
  // An empty email and a malformed one get different messages.
  if (email.isEmpty()) m_emailError = kEmailMissing;
  else if (!isEmailValid(email)) m_emailError = kEmailInvalid;
  else m_emailError.clear();
  notifyListeners();
}

bool EKycStepFourNotifier::validateUsernameIXO() {
  // The username must be 6 to 50 characters: letters, digits, '@', '_', '.' or '-'.
  static const QRegularExpression pattern(QStringLiteral("^[a-zA-Z0-9@_.-]{6,50}$"));
  const QString name = m_fourPointTwoRequestModel ? qs(m_fourPointTwoRequestModel->userNameRegisterIxo) : QString();
  bool ok = false;
  if (name.isEmpty()) {
    m_usernameError = kUsernameMissing;
  } else if (name.size() >= 6 && pattern.match(name).hasMatch()) {
    m_usernameError.clear();
    ok = true;
  } else {
    m_usernameError = kUsernameInvalid;
  }
  notifyListeners();
  return ok;
}

bool EKycStepFourNotifier::validateFourPointTwo() {
  // Every check runs so all errors show at once. There is then one notification and one toast.
  if (!m_fourPointTwoRequestModel) return false;
  const api::FourPointTwoRequestModel& r = *m_fourPointTwoRequestModel;
  bool ok = true;
  if (r.userNameRegisterIxo.empty()) {
    m_usernameError = kUsernameMissing;
    ok = false;
  }
  const QString email = qs(r.email);
  if (email.isEmpty()) {
    m_emailError = kEmailMissing;
    ok = false;
  } else if (!isEmailValid(email)) {
    m_emailError = kEmailInvalid;
    ok = false;
  } else {
    m_emailError.clear();
  }
  // The card-type dialog appears only when the card is wanted, more than one card is offered and
  // none is set.
  if (r.isRegisterCard && m_cards.size() > 1 && r.cardRegister.empty()) {
    AlertSpec spec;
    spec.key = kChooseCardDialog;
    spec.title = QStringLiteral("Thông báo");
    spec.paragraphs << QStringLiteral("Vui lòng chọn một loại thẻ");
    spec.actions.push_back({QStringLiteral("Đồng ý"), {}});
    Alerts::show(spec);
    ok = false;
  }
  // validateUsernameIXO overwrites the username error set above and notifies on its own.
  if (!validateUsernameIXO()) ok = false;
  // -1 means the customer has not said whether to open a card.
  if (m_openPrimeCard == -1) {
    m_errCardRegister = kChooseCardOrNot;
    ok = false;
  }
  // With a card (0), the virtual-card choice and the secret answer are required. With home
  // delivery also chosen, all four home fields are required.
  if (m_openPrimeCard == 0) {
    if (m_openVirtualCard == -1) {
      m_errorVirtualCard = kChooseVirtualCardOrNot;
      ok = false;
    } else {
      m_errCardRegister.clear();
    }
    if (r.answerQuestion.empty()) {
      m_answerError = kAnswerMissing;
      ok = false;
    } else {
      m_answerError.clear();
    }
    if (m_receiveCardAt == 0) {
      if (r.receiveAtHomeProvinceCode.empty()) m_isReceiveAtCurrentAddressProvinceError = true, ok = false;
      if (r.receiveAtHomeDistrictCode.empty()) m_isReceiveAtCurrentAddressDistrictError = true, ok = false;
      if (r.receiveAtHomeWardsCode.empty()) m_isReceiveAtCurrentAddressWardError = true, ok = false;
      if (r.receiveAtHomeDetail.empty()) m_isReceiveAtCurrentAddressAddressError = true, ok = false;
    }
  }
  // A branch serves the account whatever the card choice.
  m_errorReceiveCardBrannchCode = r.receiveCardBranchCode.empty();
  if (m_errorReceiveCardBrannchCode) ok = false;
  notifyListeners();
  // One toast covers every failed check.
  if (!ok) ToastHelper::show(kCheckEntries);
  return ok;
}

void EKycStepFourNotifier::submitFourPointTwo() {
  if (!validateFourPointTwo()) return;
  // This is a copy, so the stored record keeps the email the page shows.
  api::FourPointTwoRequestModel record = *m_fourPointTwoRequestModel;
  record.daoCode = ss(m_daoNumber);
  // The email is sent in emailRegisterIxo, and the email field goes out empty.
  record.emailRegisterIxo = record.email;
  record.email.clear();
  const bool card = record.isRegisterCard;
  // Without a card, every card and home delivery field is blanked, so none of the card choices is
  // sent.
  if (!card) {
    record.isRegisterCardVirtual = false;
    record.cardRegister.clear();
    record.answerQuestion.clear();
    record.isReceiveAtHome = false;
    record.receiveAtHomeDetail.clear();
    record.receiveAtHomeDistrict.clear();
    record.receiveAtHomeDistrictCode.clear();
    record.receiveAtHomeProvince.clear();
    record.receiveAtHomeProvinceCode.clear();
    record.receiveAtHomeWards.clear();
    record.receiveAtHomeWardsCode.clear();
  }
  const QString yesNo = card ? QStringLiteral("Yes") : QStringLiteral("No");
  EventHelper::registerEvent(QStringLiteral("REGISTER_eKYC_VAS"), QStringLiteral("card_active"), yesNo);
  EventHelper::registerEvent(QStringLiteral("REGISTER_eKYC_VAS_INSIDER"), QStringLiteral("IDC_issue"), yesNo);
  setIsLoading(true);
  QPointer<EKycStepFourNotifier> self(this);
  api::StepFourApi(services_, this).submitFourPointTwo(record, [self](Result<api::BaseResponseModel> answer) {
    if (!self) return;
    // On success only the fourPointTwoAccepted signal fires. What follows is left to its
    // listeners.
    if (answer && answer->status == "SUCCESS") emit self->fourPointTwoAccepted();
    self->setIsLoading(false);
  });
}

// This sets one 4.2 field by its JSON name, going through the record's JSON form and back through
// fromJson. Only existing keys are accepted. A boolean field needs a bool, and any other field
// takes only a string. Example: ("isRegisterCard", "true") is refused because the value is a
// string.
bool EKycStepFourNotifier::setFourPointTwoField(const QString& name, const QVariant& value) {
  if (!m_fourPointTwoRequestModel) return false;
  api::Json j = m_fourPointTwoRequestModel->toJson();
  const std::string key = ss(name);
  auto it = j.find(key);
  if (it == j.end()) return false;
  if (it->is_boolean()) {
    if (value.typeId() != QMetaType::Bool) return false;
    *it = value.toBool();
  } else {
    if (value.typeId() != QMetaType::QString) return false;
    *it = ss(value.toString());
  }
  m_fourPointTwoRequestModel = api::FourPointTwoRequestModel::fromJson(j);
  return true;
}

void EKycStepFourNotifier::getListCards() {
  QPointer<EKycStepFourNotifier> self(this);
  api::StepFourApi(services_, this).getListCards([self](Result<api::CardInfoResponseModel> answer) {
    // A failed request changes nothing, and the previous cards stay.
    if (!self || !answer) return;
    self->m_cards = std::move(answer).value().data.lstCard;
    if (!self->m_cards.empty() && self->m_fourPointTwoRequestModel)
      self->m_fourPointTwoRequestModel->cardRegister = self->m_cards.front().cardType;
    self->notifyListeners();
  });
}

// ---- final OTP and success ----

void EKycStepFourNotifier::registerOTPFinalStep() {
  // The flag is set and notified first, so confirm ignores further taps until the answer arrives.
  m_isLoadingRegisterOTP = true;
  notifyListeners();
  QPointer<EKycStepFourNotifier> self(this);
  // The services pointer is captured to reach step one's notifier from the callback.
  Services* services = &services_;
  api::StepFourApi(services_, this).registerOTPFinalStep([self, services](Result<api::StepOneResponseModel> answer) {
    if (!self) return;
    self->m_isLoadingRegisterOTP = false;
    if (answer && answer->status == "SUCCESS") {
      // The session to confirm goes to step one's state before the OTP page opens with its
      // error-code argument.
      services->states().get<EKycStepOneNotifier>().setSessionToConfirmed(qs(answer->data.sessionToConfirmed));
      NavigatorHelper::pushNamed(QStringLiteral("/otp_step_four"),
                                 QVariantMap{{QStringLiteral("errorCode"), QStringLiteral("LEAD-01")}});
    }
    // Notification happens in every case, so the cleared loading flag reaches the sheet.
    self->notifyListeners();
  });
}

void EKycStepFourNotifier::logEventEkycSuccess(const QString& accountNumber, const QString& transactionId) {
  QPointer<EKycStepFourNotifier> self(this);
  // Lead info is fetched again for the isEtb field. Without it, or once the notifier is gone, no
  // event is sent.
  api::StepFourApi(services_, this).getLeadInfo41([self, accountNumber, transactionId](Result<api::LeadInfoResponseModel41> lead) {
    if (!self || !lead) return;  // nothing is sent then
    // isEtb "true" gives cus_type "no". Anything else gives "yes".
    const QString cusType = lead->data.isEtb == "true" ? QStringLiteral("no") : QStringLiteral("yes");
    QString accountType;
    // Example: "" gives esothuong, "0123456789" (10 characters starting with '0') gives
    // phonenumber, and "12345" gives esodep.
    if (accountNumber.isEmpty()) accountType = QStringLiteral("esothuong");
    else if (accountNumber.size() == 10 && accountNumber.startsWith(QLatin1Char('0'))) accountType = QStringLiteral("phonenumber");
    else accountType = QStringLiteral("esodep");
    QList<EventKeyValue> pairs{{QStringLiteral("cus_type"), cusType},
                               {QStringLiteral("account_type"), accountType},
                               {QStringLiteral("transactionid"), transactionId}};
    EventHelper::registerEvents(QStringLiteral("REGISTER_eKYC_SUCCESS_ALL"), pairs);
    // The ALL event has already gone out with the three base pairs. The test event with the DAO
    // pairs is sent only for an entered number whose name is a real lookup result. Otherwise the
    // plain success event is sent.
    if (!self->m_daoNumber.isEmpty() && !rejectedDaoName(self->m_daoName.trimmed())) {
      pairs.push_back({QStringLiteral("test_daoNumber"), self->m_daoNumber});
      pairs.push_back({QStringLiteral("test_errorDAO"), self->m_daoError});
      pairs.push_back({QStringLiteral("test_daoName"), self->m_daoName});
      EventHelper::registerEvents(QStringLiteral("REGISTER_eKYC_SUCCESS_TEST"), pairs);
    } else {
      EventHelper::registerEvents(QStringLiteral("REGISTER_eKYC_SUCCESS"), pairs);
    }
  });
}

}  // namespace ekyc
