/*
 * Holds step two's choice of account number and runs its server calls. A search either selects the
 * step-one phone number directly or asks for special numbers by tail text and range. The answer's
 * groups become select buttons and entries; setAccounts stores them and refreshRows points
 * m_accountRows at the entries of the selected button's length. Selecting a number, or keeping a
 * normal account, moves on through navigateStep after a SUCCESS answer. navigateStep clears the
 * data and picks the route from m_lastStep. Each call kind has its own flag, so one of each runs
 * at a time.
 */
#include "step_two/ekyc_step_two_notifier.h"

#include <QVariantMap>

#include "api/step_two_api.h"
#include "core/services.h"
#include "helpers/event_helper.h"
#include "helpers/fee_format.h"
#include "helpers/navigator_helper.h"
#include "shell/state_registry.h"
#include "step_one/ekyc_step_one_notifier.h"

namespace ekyc {
namespace {

const QString kNumberInput = QStringLiteral("REGISTER_ESODEP_NUMBER_INPUT");
const QString kNumberInputAdjust = QStringLiteral("REGISTER_ESODEP_NUMBER_INPUT_INS_ADJ");
const QString kChooseAccount = QStringLiteral("REGISTER_ESODEP_CHOOSE_ACCOUNT");
const QString kAccountType = QStringLiteral("account_type");
const QString kAccountLength = QStringLiteral("account_length");

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

EKycStepTwoNotifier::EKycStepTwoNotifier(Services& services, QObject* parent)
    : QObject(parent), services_(services) {
  // The table is bound to the member vector from the start, so refreshRows only has to pass a new
  // length.
  m_accountRows.show(&m_accounts, 0);
}

void EKycStepTwoNotifier::setLastStep(const QString& step) {
  store(m_lastStep, step, &EKycStepTwoNotifier::lastStepChanged);
  emit changed();
}

void EKycStepTwoNotifier::setSpecialNumberType(const QString& type) {
  store(m_specialNumberType, type, &EKycStepTwoNotifier::specialNumberTypeChanged);
  emit changed();
}

// Unlike the other setters, this one emits no changed; onTailNumberEdited gets that from the type
// update that follows.
void EKycStepTwoNotifier::setTailNumber(const QString& text) {
  store(m_tailNumber, text, &EKycStepTwoNotifier::tailNumberChanged);
}

void EKycStepTwoNotifier::setSelectedTailNumberType(int index) {
  store(m_selectedTailNumberType, index, &EKycStepTwoNotifier::selectedTailNumberTypeChanged);
  emit changed();
}

void EKycStepTwoNotifier::storeSelectButtonIndex(int index) {
  // An unchanged index returns before refreshRows, which is why setAccounts refreshes the rows
  // itself.
  if (m_selectedSelectButtonIndex == index) return;
  m_selectedSelectButtonIndex = index;
  emit selectedSelectButtonIndexChanged();
  refreshRows();
}

void EKycStepTwoNotifier::setSelectedEKycStepTwoSelectButtonIndex(int index) {
  storeSelectButtonIndex(index);
  emit changed();
}

void EKycStepTwoNotifier::setSelectingAccountNumber(const QString& accountNumber) {
  store(m_selectingAccountNumber, accountNumber, &EKycStepTwoNotifier::selectingAccountNumberChanged);
  emit changed();
}

void EKycStepTwoNotifier::setIsLoading(bool loading) {
  store(m_isLoading, loading, &EKycStepTwoNotifier::isLoadingChanged);
  emit changed();
}

void EKycStepTwoNotifier::setIsLoadingUnselectedAccount(bool loading) {
  store(m_isLoadingUnselectedAccount, loading, &EKycStepTwoNotifier::isLoadingUnselectedAccountChanged);
  emit changed();
}

void EKycStepTwoNotifier::initTailNumberTypeDropDownButtonList() {
  // The indices match tailNumberTypeForLength's results, and each value is the range text sent
  // with a search.
  m_tailNumberTypes = {{0, QStringLiteral("3 đến 6 số"), QStringLiteral("3-6")},
                       {1, QStringLiteral("7 đến 9 số"), QStringLiteral("7-9")},
                       {2, QStringLiteral("10 đến 12 số"), QStringLiteral("10-12")},
                       {3, QStringLiteral("13 đến 15 số"), QStringLiteral("13-15")}};
  emit tailNumberTypesChanged();
}

QVariantList EKycStepTwoNotifier::tailNumberTypesForQml() const {
  QVariantList out;
  for (const TailNumberType& t : m_tailNumberTypes)
    out << QVariantMap{{QStringLiteral("index"), t.index}, {QStringLiteral("title"), t.title},
                       {QStringLiteral("value"), t.value}};
  return out;
}

QVariantList EKycStepTwoNotifier::selectButtonsForQml() const {
  QVariantList out;
  for (const EKycStepTwoSelectButtonModel& b : m_selectButtons)
    out << QVariantMap{{QStringLiteral("id"), b.id}, {QStringLiteral("name"), b.name},
                       {QStringLiteral("value"), b.value}};
  return out;
}

// Example: 8 digits give 1 (7-9) and 12 give 2; 2 or 16 digits give 0, the same as 3 to 6.
int EKycStepTwoNotifier::tailNumberTypeForLength(int digits) {
  if (digits >= 13 && digits <= 15) return 3;
  if (digits >= 10 && digits <= 12) return 2;
  if (digits >= 7 && digits <= 9) return 1;
  return 0;
}

void EKycStepTwoNotifier::onTailNumberEdited(const QString& text) {
  setTailNumber(text);
  // The range follows the typed length: typing a 10th digit moves the selection to group 2.
  setSelectedTailNumberType(tailNumberTypeForLength(static_cast<int>(text.size())));
}

// Returns 0 when the index points at no button or the button's value is not an integer; 0 then
// shows the entries whose accountLength is 0.
int EKycStepTwoNotifier::getCurrentSelectedAccountLength() const {
  if (m_selectedSelectButtonIndex < 0 || m_selectedSelectButtonIndex >= static_cast<int>(m_selectButtons.size()))
    return 0;
  bool ok = false;
  const int length = m_selectButtons[static_cast<size_t>(m_selectedSelectButtonIndex)].value.toInt(&ok);
  return ok ? length : 0;
}

void EKycStepTwoNotifier::refreshRows() { m_accountRows.show(&m_accounts, getCurrentSelectedAccountLength()); }

void EKycStepTwoNotifier::setAccounts(std::vector<EKycAccountListModel> accounts,
                                      std::vector<EKycStepTwoSelectButtonModel> buttons) {
  // The table lets go of the old rows before they change.
  m_accountRows.show(nullptr, 0);
  // hasAccounts() is read before and after the move, and accountsChanged fires if either the
  // vector or that answer changed; the buttons signal only when they differ.
  const bool hadAccounts = hasAccounts();
  const bool accountsDiffer = m_accounts != accounts;
  const bool buttonsDiffer = m_selectButtons != buttons;
  m_accounts = std::move(accounts);
  m_selectButtons = std::move(buttons);
  if (accountsDiffer || hadAccounts != hasAccounts()) emit accountsChanged();
  if (buttonsDiffer) emit selectButtonsChanged();
  // Rows are rebuilt with the current button index, which may now point past the new buttons and
  // so give length 0.
  refreshRows();
}

// Length 3 gets its own label for 3 to 4 characters; any other length is put into the general
// label.
QString EKycStepTwoNotifier::selectButtonName(int length) {
  if (length == 3) return QStringLiteral("TK 3 - 4 ký tự");
  return QStringLiteral("TK %1 ký tự").arg(length);
}

// Back to phone mode with the first range and no results; unlike clearData, this keeps the loading
// flags and any selection in progress, and it emits changed.
void EKycStepTwoNotifier::clearSearchWhenSelectPhoneNumber() {
  store(m_specialNumberType, kPhoneNumberType, &EKycStepTwoNotifier::specialNumberTypeChanged);
  store(m_tailNumber, QString(), &EKycStepTwoNotifier::tailNumberChanged);
  store(m_selectedTailNumberType, 0, &EKycStepTwoNotifier::selectedTailNumberTypeChanged);
  setAccounts({}, {});
  storeSelectButtonIndex(0);
  emit changed();
}

void EKycStepTwoNotifier::clearData() {
  store(m_specialNumberType, kPhoneNumberType, &EKycStepTwoNotifier::specialNumberTypeChanged);
  store(m_tailNumber, QString(), &EKycStepTwoNotifier::tailNumberChanged);
  store(m_selectedTailNumberType, 0, &EKycStepTwoNotifier::selectedTailNumberTypeChanged);
  setAccounts({}, {});
  storeSelectButtonIndex(0);
  // clearData emits no changed itself.
  store(m_isLoading, false, &EKycStepTwoNotifier::isLoadingChanged);
  store(m_isLoadingUnselectedAccount, false, &EKycStepTwoNotifier::isLoadingUnselectedAccountChanged);
  store(m_selectingAccountNumber, QString(), &EKycStepTwoNotifier::selectingAccountNumberChanged);
}

void EKycStepTwoNotifier::searchSpecialAccount() {
  if (m_isLoading) return;  // one call at a time
  setIsLoading(true);
  // Old results are dropped before the call, so the table is empty while loading.
  setAccounts({}, {});
  emit changed();

  // Phone mode has no list: the step-one phone number is selected directly, the events report
  // length 10, and only SUCCESS moves on. Loading ends whatever the answer.
  if (isPhoneNumberType()) {
    const QString phone = services_.states().get<EKycStepOneNotifier>().phoneNumber();
    api::StepTwoApi(services_, this).selectSpecialAccount(
        phone, true, [this](Result<api::SelectAccountResponseModel> result) {
          if (result.ok() && result.value().status == "SUCCESS") {
            EventHelper::registerEvents(kNumberInput, {{kAccountType, QStringLiteral("lucky_account")},
                                                       {kAccountLength, QStringLiteral("10")}});
            EventHelper::registerEvents(kNumberInputAdjust, {{kAccountType, QStringLiteral("Phonenumber")},
                                                             {kAccountLength, QStringLiteral("10")}});
            navigateStep();
          }
          setIsLoading(false);
        });
    return;
  }

  const auto typeIndex = static_cast<size_t>(m_selectedTailNumberType);
  // A type index outside the list sends an empty range.
  const QString range = typeIndex < m_tailNumberTypes.size() ? m_tailNumberTypes[typeIndex].value : QString();
  api::SearchSpecialAccountRequestModel request;
  request.range = range.toStdString();
  request.suffix = m_tailNumber.toStdString();
  request.isPhone = false;
  api::StepTwoApi(services_, this).searchSpecialAccount(
      request, [this, range](Result<api::SearchSpecialAccountResponseModel> result) {
        if (result.ok() && result.value().status == "SUCCESS") {
          EventHelper::registerEvents(kNumberInput,
                                      {{kAccountType, QStringLiteral("lucky_account")}, {kAccountLength, range}});
          EventHelper::registerEvents(kNumberInputAdjust,
                                      {{kAccountType, QStringLiteral("esodep")}, {kAccountLength, range}});
          showSearchResult(result.value().data);
        }
        setIsLoading(false);
      });
}

void EKycStepTwoNotifier::showSearchResult(const api::SearchSpecialAccountResponseModel::Data& data) {
  using Answer = api::SearchSpecialAccountResponseModel;
  std::vector<EKycAccountListModel> accounts;
  std::vector<EKycStepTwoSelectButtonModel> buttons;
  // Groups are visited from kFirstClass to kLastClass and empty ones are skipped, so button ids
  // run from 0 without gaps. Each entry is tagged with its group. Example: if only groups 5 and 9
  // have numbers, button 0 has value 5 and button 1 has value 9.
  for (int n = Answer::kFirstClass; n <= Answer::kLastClass; ++n) {
    const auto& group = data.vip(n);
    if (group.empty()) continue;
    for (const api::DataItem& item : group)
      accounts.push_back({0, qs(item.account), qs(item.onlineFeeAmount), qs(item.offlineFeeAmount), n});
    const int id = static_cast<int>(buttons.size());
    buttons.push_back({id, selectButtonName(n), QString::number(n)});
  }
  // Read before the move, since buttons is moved into setAccounts.
  const bool anyButton = !buttons.empty();
  setAccounts(std::move(accounts), std::move(buttons));
  // Selects the first group; if the index was already 0, setAccounts has already refreshed the
  // rows.
  if (anyButton) storeSelectButtonIndex(0);
  emit changed();
}

void EKycStepTwoNotifier::selectSpecialAccount(const QString& accountNumber) {
  // The row of the table that was tapped: the number within the shown group.
  const int length = getCurrentSelectedAccountLength();
  const EKycAccountListModel* chosen = nullptr;
  for (const EKycAccountListModel& a : m_accounts) {
    if (a.accountNumber != accountNumber) continue;
    if (!chosen || a.accountLength == length) chosen = &a;
    if (a.accountLength == length) break;
  }
  if (chosen) selectSpecialAccount(EKycAccountListModel(*chosen));
}

void EKycStepTwoNotifier::selectSpecialAccount(const EKycAccountListModel& account) {
  // The number in progress doubles as the guard; the callback clears it first, whatever the
  // answer.
  if (!m_selectingAccountNumber.isEmpty()) return;  // one selection at a time
  setSelectingAccountNumber(account.accountNumber);
  api::StepTwoApi(services_, this).selectSpecialAccount(
      account.accountNumber, isPhoneNumberType(),
      [this, fee = account.fee](Result<api::SelectAccountResponseModel> result) {
        setSelectingAccountNumber(QString());
        if (!result.ok() || result.value().status != "SUCCESS") return;
        // A fee that does not read as a number is not known to be free.
        const std::optional<double> amount = readAmount(fee);
        // Only a fee that reads as exactly zero reports no; any other amount, or an unreadable
        // text, reports yes.
        const bool free = amount && *amount == 0;
        EventHelper::registerEvent(kChooseAccount, QStringLiteral("luckyaccount_paid"),
                                   free ? QStringLiteral("no") : QStringLiteral("yes"));
        navigateStep();
      });
}

// Keeps a normal account: loading ends first whatever the answer, and on SUCCESS both events
// report normal_account with an empty length before the flow moves on.
void EKycStepTwoNotifier::uselectedSpecialAccount() {
  if (m_isLoadingUnselectedAccount) return;  // one call at a time
  setIsLoadingUnselectedAccount(true);
  api::StepTwoApi(services_, this).uselectedSpecialAccount(
      [this](Result<api::StepTwoUnSelectSpecialAccountResponseModal> result) {
        setIsLoadingUnselectedAccount(false);
        if (!result.ok() || result.value().status != "SUCCESS") return;
        const QList<EventKeyValue> data{{kAccountType, QStringLiteral("normal_account")}, {kAccountLength, QString()}};
        EventHelper::registerEvents(kNumberInput, data);
        EventHelper::registerEvents(kNumberInputAdjust, data);
        navigateStep();
      });
}

// Blank steps, steps starting with 1 or 2, and 3-0 to 3-2 lead to step three; 3-3 leads to 4.1;
// 4-1 and 4-2 lead to 4.2. Anything else, such as 3-4, or 1 with a leading space (it is not blank
// but does not start with 1), gives no route.
QString EKycStepTwoNotifier::routeForLastStep(const QString& lastStep) {
  if (lastStep.trimmed().isEmpty() || lastStep.startsWith(QLatin1Char('1')) || lastStep.startsWith(QLatin1Char('2')))
    return QStringLiteral("/step_three");
  if (lastStep == QLatin1String("3-0") || lastStep == QLatin1String("3-1") || lastStep == QLatin1String("3-2"))
    return QStringLiteral("/step_three");
  if (lastStep == QLatin1String("3-3")) return QStringLiteral("/step_four_point_one");
  if (lastStep == QLatin1String("4-1") || lastStep == QLatin1String("4-2")) return QStringLiteral("/step_four_point_two");
  return {};
}

void EKycStepTwoNotifier::navigateStep() {
  // clearData leaves m_lastStep alone, so the route is still read after the reset; with no route,
  // the data is cleared and the page stays.
  clearData();
  const QString route = routeForLastStep(m_lastStep);
  if (!route.isEmpty()) NavigatorHelper::pushNamed(route);
}

void EKycStepTwoNotifier::back() {
  // Clearing first means a return to step two starts a fresh search in phone mode.
  clearData();
  NavigatorHelper::popUntil(QStringLiteral("/step_one"));
}

}  // namespace ekyc
