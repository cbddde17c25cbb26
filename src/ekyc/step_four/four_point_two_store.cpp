/*
 * Backs page 4.2 of step four. QML builds the store, componentComplete finds the shared Services
 * through the engine's UiServices, and attach keeps them with a referral debouncer. Each customer
 * choice is written into the step-four notifier, which is fetched from the state registry on every
 * call. Some choices go through setFourPointTwoField; others are written straight into its 4.2
 * request record, followed by the matching error setters. Only the base URL, the detail flag and
 * the debouncer live here. open should run first: it schedules the base URL that imageUrl needs
 * and starts the lead and card loads that submit waits for.
 */
#include "step_four/four_point_two_store.h"

#include <QPointer>
#include <QQmlEngine>
#include <QTimer>
#include <QUrl>

#include "api/api_helper.h"
#include "common/log.h"
#include "core/services.h"
#include "helpers/event_helper.h"
#include "helpers/fee_format.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "shell/state_registry.h"
#include "step_four/components/checked_button_model.h"
#include "step_four/contract.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "ui/dropdown_entry.h"
#include "ui/ui_services.h"

namespace ekyc {
namespace {

// Converts picker text to the std::string fields of the 4.2 record; it is used only by the methods
// that write the record directly.
std::string ss(const QString& s) { return s.toStdString(); }

struct Question {
  const char* title;
  const char* value;
};
// The position in this table is the index that secretQuestions reports and that
// chooseSecretQuestion receives; the second member is the value stored in the record.
constexpr Question kQuestions[] = {{"Họ và tên mẹ chủ thẻ", "SQM"}, {"Tên trường tiểu học của chủ thẻ", "SQS"}};

}  // namespace

FourPointTwoStore::FourPointTwoStore(QObject* parent) : QObject(parent) {}

// Attaches at once instead of waiting for componentComplete, so a store built this way works
// without a QML engine.
FourPointTwoStore::FourPointTwoStore(Services& services, QObject* parent) : QObject(parent) { attach(services); }

FourPointTwoStore::~FourPointTwoStore() = default;

// Runs after QML has set the object up. Without an engine carrying UiServices, the store stays
// detached: state() returns null and every action that touches the step-four state does nothing.
void FourPointTwoStore::componentComplete() {
  QQmlEngine* engine = qmlEngine(this);
  ui::UiServices* ui = engine ? ui::UiServices::of(engine) : nullptr;
  if (!ui) {
    EKYC_LOG(Error) << "page 4.2 without the module's window";
    return;
  }
  attach(ui->services());
}

void FourPointTwoStore::attach(Services& services) {
  // services_ is what state() tests; until attach runs it stays null.
  services_ = &services;
  referral_ = std::make_unique<Debouncer>(kReferralDelayMs, services.scheduler());
}

EKycStepFourNotifier* FourPointTwoStore::state() const {
  // Looked up on each call rather than cached, so the choices land in the registry's step-four
  // notifier rather than in this page object.
  return services_ ? &services_->states().get<EKycStepFourNotifier>() : nullptr;
}

void FourPointTwoStore::setShowDetail(bool show) {
  // Equal values return early, so bindings see showDetailChanged only on a real change.
  if (showDetail_ == show) return;
  showDetail_ = show;
  emit showDetailChanged();
}

// Index 0 is the yes choice; chooseCard and chooseVirtualCard treat 0 as yes and 1 as no, so the
// order here must match.
QVariantList FourPointTwoStore::cardChoices() const {
  return {EKycCheckedButtonModel{0, QStringLiteral("Có"), QStringLiteral("true")}.toMap(),
          EKycCheckedButtonModel{1, QStringLiteral("Không"), QStringLiteral("false")}.toMap()};
}

// Index 0 means delivery to the current address and 1 means a branch, matching the index == 0 test
// in chooseDelivery.
QVariantList FourPointTwoStore::deliveryChoices() const {
  return {EKycCheckedButtonModel{0, QStringLiteral("Tại địa chỉ hiện tại"), QStringLiteral("current_address")}.toMap(),
          EKycCheckedButtonModel{1, QStringLiteral("Tại chi nhánh"), QStringLiteral("branch")}.toMap()};
}

QVariantList FourPointTwoStore::secretQuestions() const {
  QVariantList out;
  // The list is as long as kQuestions, and entry i carries index i, so it lines up with
  // chooseSecretQuestion.
  for (int i = 0; i < int(std::size(kQuestions)); ++i)
    out.push_back(QVariant::fromValue(
        EKycDropDownButtonModel{i, QString::fromUtf8(kQuestions[i].title), QString::fromUtf8(kQuestions[i].value)}));
  return out;
}

void FourPointTwoStore::open() {
  EKycStepFourNotifier* four = state();
  if (!four) return;
  // The base URL arrives after the page's first frame, as an answer would.
  QPointer<FourPointTwoStore> self(this);
  // The URL is read synchronously now; only its publication waits for the next event-loop turn, so
  // the first frame sees baseUrlLoaded as false and imageUrl returns empty.
  const QString url = api::ApiHelper(*services_).getUrl();
  QTimer::singleShot(0, this, [self, url] {
    if (!self) return;
    self->baseUrl_ = url;
    self->baseUrlLoaded_ = true;
    emit self->baseUrlChanged();
  });
  // Both loads start in the same call; submit refuses until isLoadedLeadInfo42 is true.
  four->loadLeadInfo42();
  four->getListCards();
}

QString FourPointTwoStore::imageUrl(const QString& cardImage) const {
  // The result is empty if the URL is not yet published or the card has no image name, so the page
  // then has no picture address.
  if (!baseUrlLoaded_ || baseUrl_.isEmpty() || cardImage.isEmpty()) return {};
  // The file name is percent-encoded as a query value; for example, "a b&c.png" becomes
  // "a%20b%26c.png" after the fileName= of kImagePath.
  return baseUrl_ + kImagePath + QString::fromLatin1(QUrl::toPercentEncoding(cardImage));
}

QString FourPointTwoStore::feeText(const QString& amount, const QString& currency) {
  // Only the literal "0" counts as free; "0.00" or "00" goes on to the formatting branch.
  if (amount.isEmpty() || amount == QLatin1String("0")) return QStringLiteral("Miễn phí");
  // When groupedAmount gives no value, the raw amount is used instead, followed by a space and the
  // currency.
  return groupedAmount(amount).value_or(amount) + QLatin1Char(' ') + currency;
}

void FourPointTwoStore::setUsername(const QString& text) {
  if (auto* four = state()) four->setFourPointTwoField(QStringLiteral("userNameRegisterIxo"), text.trimmed());
}

void FourPointTwoStore::setEmail(const QString& text) {
  if (auto* four = state()) four->setFourPointTwoField(QStringLiteral("email"), text.trimmed());
}

void FourPointTwoStore::chooseCard(int index) {
  EKycStepFourNotifier* four = state();
  // Indices other than 0 and 1 are ignored before anything is written.
  if (!four || (index != 0 && index != 1)) return;
  auto& record = four->fourPointTwoRequestModel();
  const bool wanted = index == 0;
  // The record may be absent; the card fields are then skipped and only the notifier setters below
  // run.
  if (record) {
    record->isRegisterCard = wanted;
    // Choosing no card leaves isReceiveAtHome as it was; choosing yes forces home delivery, in
    // step with setReceiveCardAt(0) below.
    if (wanted) record->isReceiveAtHome = true;
    // One card on offer: it is the choice (or none); several keep the chosen one.
    if (four->cards().size() == 1) record->cardRegister = wanted ? four->cards().front().cardType : std::string();
  }
  if (wanted) four->setReceiveCardAt(0);
  four->setOpenPrimeCard(index);
  four->setErrCardRegister();
}

void FourPointTwoStore::chooseCardType(const QString& cardType) {
  if (auto* four = state()) four->setFourPointTwoField(QStringLiteral("cardRegister"), cardType);
}

void FourPointTwoStore::chooseVirtualCard(int index) {
  EKycStepFourNotifier* four = state();
  if (!four || (index != 0 && index != 1)) return;
  // Only the record flag and the open state change; unlike chooseCard, neither delivery nor card
  // type is touched.
  four->setFourPointTwoField(QStringLiteral("isRegisterCardVirtual"), index == 0);
  four->setOpenVirtualCard(index);
  four->setErrorVirtualCard();
}

void FourPointTwoStore::chooseSecretQuestion(int index) {
  // Out-of-range indices are rejected before the state lookup, so they never reach the record.
  if (index < 0 || index >= int(std::size(kQuestions))) return;
  if (auto* four = state()) four->setFourPointTwoField(QStringLiteral("secretQuestion"), QString::fromLatin1(kQuestions[index].value));
}

void FourPointTwoStore::setAnswer(const QString& text) {
  if (auto* four = state()) four->setFourPointTwoField(QStringLiteral("answerQuestion"), text);
}

void FourPointTwoStore::chooseDelivery(int index) {
  EKycStepFourNotifier* four = state();
  if (!four || (index != 0 && index != 1)) return;
  // The record flag and the notifier's receive-card-at index are set together, so the record and
  // the visible section agree.
  four->setFourPointTwoField(QStringLiteral("isReceiveAtHome"), index == 0);
  four->setReceiveCardAt(index);
}

void FourPointTwoStore::chooseHomeProvince(const QString& code, const QString& name) {
  EKycStepFourNotifier* four = state();
  // The address fields live only on the record, so without a record the choice is dropped.
  if (!four || !four->fourPointTwoRequestModel()) return;
  auto& r = *four->fourPointTwoRequestModel();
  r.receiveAtHomeProvinceCode = ss(code);
  r.receiveAtHomeProvince = ss(name);
  // The lower levels are emptied because a district or ward of the previous province would no
  // longer belong to the new one.
  r.receiveAtHomeDistrict.clear();
  r.receiveAtHomeDistrictCode.clear();
  r.receiveAtHomeWards.clear();
  r.receiveAtHomeWardsCode.clear();
  four->setIsReceiveAtCurrentAddressProvinceError();
  four->setIsReceiveAtCurrentAddressDistrictError();
  four->setIsReceiveAtCurrentAddressWardError();
}

void FourPointTwoStore::chooseHomeDistrict(const QString& code, const QString& name) {
  EKycStepFourNotifier* four = state();
  if (!four || !four->fourPointTwoRequestModel()) return;
  auto& r = *four->fourPointTwoRequestModel();
  r.receiveAtHomeDistrictCode = ss(code);
  r.receiveAtHomeDistrict = ss(name);
  r.receiveAtHomeWards.clear();
  r.receiveAtHomeWardsCode.clear();
  four->setIsReceiveAtCurrentAddressDistrictError();
  four->setIsReceiveAtCurrentAddressWardError();
}

void FourPointTwoStore::chooseHomeWard(const QString& code, const QString& name) {
  EKycStepFourNotifier* four = state();
  if (!four || !four->fourPointTwoRequestModel()) return;
  auto& r = *four->fourPointTwoRequestModel();
  r.receiveAtHomeWardsCode = ss(code);
  r.receiveAtHomeWards = ss(name);
  four->setIsReceiveAtCurrentAddressWardError();
}

void FourPointTwoStore::setHomeDetail(const QString& text) {
  if (auto* four = state()) four->setFourPointTwoField(QStringLiteral("receiveAtHomeDetail"), text);
}

void FourPointTwoStore::homeDetailLeft() {
  EKycStepFourNotifier* four = state();
  if (!four) return;
  const auto& r = four->fourPointTwoRequestModel();
  // Checked on leaving the field, not on each keystroke: an empty detail, or no record at all,
  // raises the address error.
  four->setIsReceiveAtCurrentAddressAddressError(!r || r->receiveAtHomeDetail.empty());
}

void FourPointTwoStore::chooseBranch(const QString& code, const QString& address, const QString& name) {
  EKycStepFourNotifier* four = state();
  if (!four || !four->fourPointTwoRequestModel()) return;
  auto& r = *four->fourPointTwoRequestModel();
  r.receiveCardBranchCode = ss(code);
  r.receiveCardBranchAddress = ss(address);
  r.receiveCardBranchName = ss(name);
  four->setErrorReceiveCardBrannchCode();
}

void FourPointTwoStore::chooseBranchProvince(const QString& code, const QString& name, bool cardVariant) {
  EKycStepFourNotifier* four = state();
  if (!four || !four->fourPointTwoRequestModel()) return;
  auto& r = *four->fourPointTwoRequestModel();
  // Unlike the home pickers, no error setter runs here; among the branch pickers, only
  // chooseBranch resets a branch error.
  r.receiveCardBranchProvince = ss(name);
  r.receiveCardBranchProvinceCode = ss(code);
  r.receiveCardBranchDistrict.clear();
  r.receiveCardBranchDistrictCode.clear();
  r.receiveCardBranchAddress.clear();
  if (cardVariant) r.receiveCardBranchCode.clear();
  else r.receiveCardBranchName.clear();
}

void FourPointTwoStore::chooseBranchDistrict(const QString& code, const QString& name, bool cardVariant) {
  EKycStepFourNotifier* four = state();
  if (!four || !four->fourPointTwoRequestModel()) return;
  auto& r = *four->fourPointTwoRequestModel();
  r.receiveCardBranchDistrict = ss(name);
  r.receiveCardBranchDistrictCode = ss(code);
  r.receiveCardBranchAddress.clear();
  if (cardVariant) r.receiveCardBranchCode.clear();
  else r.receiveCardBranchName.clear();
}

void FourPointTwoStore::referralEdited(const QString& text) {
  if (auto* four = state()) four->setDaoNumber(text);
}

void FourPointTwoStore::referralLeft() {
  if (!referral_) return;
  QPointer<FourPointTwoStore> self(this);
  // Each leave hands the debouncer a new lambda, which re-checks both the store and its state
  // because the delay may outlast either.
  referral_->run([self] {
    if (self && self->state()) self->state()->getDAO();
  });
}

// True while a lookup is scheduled but has not yet run; false before attach, since referral_ is
// null then.
bool FourPointTwoStore::referralLookupPending() const { return referral_ && referral_->isPending(); }

void FourPointTwoStore::openGift(const QString& link) {
  EKycStepFourNotifier* four = state();
  if (!four) return;
  // The link is stored first because openCardGiftLink reads only the stored URL, so it can also be
  // called later without an argument.
  four->setCardGiftUrl(link);
  openCardGiftLink();
}

void FourPointTwoStore::openCardGiftLink() {
  EKycStepFourNotifier* four = state();
  if (!four) return;
  const QString link = four->cardGiftUrl();
  // Only web addresses leave the module: a link from the service never
  // starts another kind of handler.
  if (isWebAddress(QUrl(link, QUrl::StrictMode)) && services_->urlOpener().canOpen(link) &&
      services_->urlOpener().open(link))
    return;
  ToastHelper::show(kNoLink);
}

void FourPointTwoStore::submit() {
  EKycStepFourNotifier* four = state();
  // Ignored until the lead info has loaded and while a request is running, which keeps a double
  // tap from submitting twice.
  if (!four || !four->isLoadedLeadInfo42() || four->isLoading()) return;
  four->submitFourPointTwo();
}

void FourPointTwoStore::back() {
  EKycStepFourNotifier* four = state();
  if (!four) return;
  // Any scheduled referral lookup is cancelled so it cannot run after the page is left.
  referral_->cancel();
  EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_VAS_BACK"));
  four->setReceiveCardAt(0);
  if (NavigatorHelper::contains(kFourPointOne)) NavigatorHelper::popUntil(kFourPointOne);
  else NavigatorHelper::pushReplacementNamed(kFourPointOne);
}

}  // namespace ekyc
