#pragma once
// State of step two (account number choice): the radio choice, the wished
// ending and its length range, the numbers offered by the last search with
// their length buttons, and the busy state of the three calls.  Each property
// has its change signal; changed() is the notification of the listeners (the
// page refills the ending field from it), sent only where step two notifies.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <vector>

#include "api/models/response/step_two_response_models.h"
#include "step_two/account_rows_model.h"

namespace ekyc {

class Services;

// One length button: its position, its label and the length as decimal digits.
struct EKycStepTwoSelectButtonModel {
  int id = 0;
  QString name;
  QString value;
  bool operator==(const EKycStepTwoSelectButtonModel&) const = default;
};

class EKycStepTwoNotifier : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString lastStep READ lastStep NOTIFY lastStepChanged)
  Q_PROPERTY(QString specialNumberType READ specialNumberType NOTIFY specialNumberTypeChanged)
  Q_PROPERTY(bool isPhoneNumberType READ isPhoneNumberType NOTIFY specialNumberTypeChanged)
  Q_PROPERTY(QString tailNumber READ tailNumber NOTIFY tailNumberChanged)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  // Drop-down entries {index, title, value} of the four length ranges.
  Q_PROPERTY(QVariantList tailNumberTypes READ tailNumberTypesForQml NOTIFY tailNumberTypesChanged)
  Q_PROPERTY(int selectedTailNumberType READ selectedTailNumberType NOTIFY selectedTailNumberTypeChanged)
  Q_PROPERTY(bool hasAccounts READ hasAccounts NOTIFY accountsChanged)
  Q_PROPERTY(bool isLoadingUnselectedAccount READ isLoadingUnselectedAccount NOTIFY isLoadingUnselectedAccountChanged)
  Q_PROPERTY(int selectedSelectButtonIndex READ selectedSelectButtonIndex NOTIFY selectedSelectButtonIndexChanged)
  // Length buttons {id, name, value}.
  Q_PROPERTY(QVariantList selectButtons READ selectButtonsForQml NOTIFY selectButtonsChanged)
  Q_PROPERTY(QString selectingAccountNumber READ selectingAccountNumber NOTIFY selectingAccountNumberChanged)
  // The rows of the account table: the offered numbers of the selected length.
  Q_PROPERTY(ekyc::AccountRowsModel* accountRows READ accountRows CONSTANT)
public:
  static inline const QString kPhoneNumberType = QStringLiteral("SPECIAL_NUMBER_TYPE_PHONE_NUMBER");
  static inline const QString kTailNumberType = QStringLiteral("SPECIAL_NUMBER_TYPE_TAIL_NUMBER");
  static constexpr int kTailNumberMaxLength = 15;

  // One length range of the drop-down.
  struct TailNumberType {
    int index = 0;
    QString title;
    QString value;
  };

  explicit EKycStepTwoNotifier(Services& services, QObject* parent = nullptr);

  const QString& lastStep() const { return m_lastStep; }
  const QString& specialNumberType() const { return m_specialNumberType; }
  bool isPhoneNumberType() const { return m_specialNumberType == kPhoneNumberType; }
  const QString& tailNumber() const { return m_tailNumber; }
  bool isLoading() const { return m_isLoading; }
  const std::vector<TailNumberType>& tailNumberTypes() const { return m_tailNumberTypes; }
  int selectedTailNumberType() const { return m_selectedTailNumberType; }
  const std::vector<EKycAccountListModel>& accounts() const { return m_accounts; }
  bool hasAccounts() const { return !m_accounts.empty(); }
  bool isLoadingUnselectedAccount() const { return m_isLoadingUnselectedAccount; }
  int selectedSelectButtonIndex() const { return m_selectedSelectButtonIndex; }
  const std::vector<EKycStepTwoSelectButtonModel>& selectButtons() const { return m_selectButtons; }
  const QString& selectingAccountNumber() const { return m_selectingAccountNumber; }
  AccountRowsModel* accountRows() { return &m_accountRows; }

  void setLastStep(const QString& step);
  Q_INVOKABLE void setSpecialNumberType(const QString& type);
  // Stores without notifying the listeners.
  Q_INVOKABLE void setTailNumber(const QString& text);
  Q_INVOKABLE void setSelectedTailNumberType(int index);
  Q_INVOKABLE void setSelectedEKycStepTwoSelectButtonIndex(int index);
  void setSelectingAccountNumber(const QString& accountNumber);
  void setIsLoading(bool loading);
  void setIsLoadingUnselectedAccount(bool loading);

  // The four length ranges, built anew each time the page starts.
  Q_INVOKABLE void initTailNumberTypeDropDownButtonList();
  // The range for an ending of that many digits: 3-6 -> 0, 7-9 -> 1,
  // 10-12 -> 2, 13-15 -> 3, any other count -> 0.
  static int tailNumberTypeForLength(int digits);
  // The ending field changed: stores the text and selects its range.
  Q_INVOKABLE void onTailNumberEdited(const QString& text);

  // The length of the selected button; 0 without one or when its value is not a number.
  int getCurrentSelectedAccountLength() const;
  // The phone-number radio: back to the phone choice with an empty search.
  Q_INVOKABLE void clearSearchWhenSelectPhoneNumber();
  // Everything but lastStep back to its start value, without notifying.
  Q_INVOKABLE void clearData();

  // "Tiếp tục" / "Tìm kiếm": selects the phone number, or searches numbers
  // with the ending in the selected range.
  Q_INVOKABLE void searchSpecialAccount();
  // The numbers of a successful search: every non-empty group from 3 to 15
  // digits into the table, with its length button; the first button selected.
  void showSearchResult(const api::SearchSpecialAccountResponseModel::Data& data);
  // "Chọn" on a row of the table.
  Q_INVOKABLE void selectSpecialAccount(const QString& accountNumber);
  void selectSpecialAccount(const EKycAccountListModel& account);
  // "Tôi không muốn sử dụng số đẹp".
  Q_INVOKABLE void uselectedSpecialAccount();
  // Opens the page where the registration stands (after clearing the state).
  void navigateStep();
  // Route for a lastStep value; empty when step two stays.
  static QString routeForLastStep(const QString& lastStep);
  // Back arrow of the step indicator: the state is cleared and step one shown.
  Q_INVOKABLE void back();

  // The label of the length button of group n ("TK 3 - 4 ký tự", "TK 7 ký tự").
  static QString selectButtonName(int length);

signals:
  void changed();
  void lastStepChanged();
  void specialNumberTypeChanged();
  void tailNumberChanged();
  void isLoadingChanged();
  void tailNumberTypesChanged();
  void selectedTailNumberTypeChanged();
  void accountsChanged();
  void isLoadingUnselectedAccountChanged();
  void selectedSelectButtonIndexChanged();
  void selectButtonsChanged();
  void selectingAccountNumberChanged();

private:
  // Stores a value; its change signal goes out when the value differs.
  template <typename T> void store(T& field, T value, void (EKycStepTwoNotifier::*signal)()) {
    if (field == value) return;
    field = std::move(value);
    emit(this->*signal)();
  }
  void setAccounts(std::vector<EKycAccountListModel> accounts, std::vector<EKycStepTwoSelectButtonModel> buttons);
  void storeSelectButtonIndex(int index);
  void refreshRows();
  QVariantList tailNumberTypesForQml() const;
  QVariantList selectButtonsForQml() const;

  Services& services_;
  QString m_lastStep;
  QString m_specialNumberType = kPhoneNumberType;
  QString m_tailNumber;
  bool m_isLoading = false;
  std::vector<TailNumberType> m_tailNumberTypes;
  int m_selectedTailNumberType = 0;
  std::vector<EKycAccountListModel> m_accounts;
  bool m_isLoadingUnselectedAccount = false;
  int m_selectedSelectButtonIndex = 0;
  std::vector<EKycStepTwoSelectButtonModel> m_selectButtons;
  QString m_selectingAccountNumber;
  AccountRowsModel m_accountRows;
};

}  // namespace ekyc
