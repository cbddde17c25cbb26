#pragma once
// State of step four: page 4.1 (additional information), page 4.2 (services),
// the final OTP request and the success events.  Lives as long as the
// services object and is never reset; each visit of 4.1 or 4.2 reloads its
// part from the lead service.
//
// Notification: every property has its change signal, but the signals go out
// only when the state notifies its listeners (changed()), each for a value
// that differs from the last notification.  Values stored "without
// notifying" therefore reach the pages with the next notification, as a
// rebuild of the page would show them.
//
// The records the pages edit (fourPointOneRequestModel, the lead data of 4.1,
// fourPointTwoRequestModel) are C++ records; QML reads them as maps of their
// fields and writes through the page actions below.  See docs/step-four.md.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "api/models/request/step_four_request_models.h"
#include "api/models/response/step_four_response_models.h"
#include "core/result.h"
#include "step_four/province_tree.h"

namespace ekyc {

class Services;

class EKycStepFourNotifier : public QObject {
  Q_OBJECT
  // ---- page 4.1 ----
  Q_PROPERTY(bool errorGender READ errorGender NOTIFY errorGenderChanged)
  Q_PROPERTY(bool residentalFourPointOneAddressError READ residentalFourPointOneAddressError NOTIFY residentalFourPointOneAddressErrorChanged)
  Q_PROPERTY(bool currentFourPointOneCityError READ currentFourPointOneCityError NOTIFY currentFourPointOneCityErrorChanged)
  Q_PROPERTY(bool currentFourPointOneDistrictError READ currentFourPointOneDistrictError NOTIFY currentFourPointOneDistrictErrorChanged)
  Q_PROPERTY(bool currentFourPointOneWardError READ currentFourPointOneWardError NOTIFY currentFourPointOneWardErrorChanged)
  Q_PROPERTY(bool currentFourPointOneAddressError READ currentFourPointOneAddressError NOTIFY currentFourPointOneAddressErrorChanged)
  Q_PROPERTY(bool usePermantAddressAsCurrentAddress READ usePermantAddressAsCurrentAddress NOTIFY usePermantAddressAsCurrentAddressChanged)
  Q_PROPERTY(int selectedUsesIndex READ selectedUsesIndex NOTIFY selectedUsesIndexChanged)
  // The records as maps of their fields (empty before the first load).
  Q_PROPERTY(QVariantMap fourPointOneRequestModel READ fourPointOneRequestModelMap NOTIFY fourPointOneRequestModelChanged)
  Q_PROPERTY(QVariantMap leadInfoResponseModel41 READ leadInfoResponseModel41Map NOTIFY leadInfoResponseModel41Changed)
  Q_PROPERTY(ekyc::ProvinceTree provinceInfos READ provinceInfos NOTIFY provinceInfosChanged)
  Q_PROPERTY(ekyc::ProvinceTree provinceInfosHasBrannch READ provinceInfosHasBrannch NOTIFY provinceInfosHasBrannchChanged)
  // The five purposes of the account (EKycDropDownButtonModel: index, title, value).
  Q_PROPERTY(QVariantList usesChoices READ usesChoices CONSTANT)
  // ---- both pages ----
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  // ---- page 4.2 ----
  Q_PROPERTY(int receiveCardAt READ receiveCardAt NOTIFY receiveCardAtChanged)
  Q_PROPERTY(bool isReceiveAtCurrentAddressProvinceError READ isReceiveAtCurrentAddressProvinceError NOTIFY isReceiveAtCurrentAddressProvinceErrorChanged)
  Q_PROPERTY(bool isReceiveAtCurrentAddressDistrictError READ isReceiveAtCurrentAddressDistrictError NOTIFY isReceiveAtCurrentAddressDistrictErrorChanged)
  Q_PROPERTY(bool isReceiveAtCurrentAddressWardError READ isReceiveAtCurrentAddressWardError NOTIFY isReceiveAtCurrentAddressWardErrorChanged)
  Q_PROPERTY(bool isReceiveAtCurrentAddressAddressError READ isReceiveAtCurrentAddressAddressError NOTIFY isReceiveAtCurrentAddressAddressErrorChanged)
  Q_PROPERTY(bool shouldEnableUserNameRegisterIxo READ shouldEnableUserNameRegisterIxo NOTIFY shouldEnableUserNameRegisterIxoChanged)
  Q_PROPERTY(QString emailError READ emailError NOTIFY emailErrorChanged)
  Q_PROPERTY(QString usernameError READ usernameError NOTIFY usernameErrorChanged)
  Q_PROPERTY(QString errCardRegister READ errCardRegister NOTIFY errCardRegisterChanged)
  Q_PROPERTY(int openVirtualCard READ openVirtualCard NOTIFY openVirtualCardChanged)
  Q_PROPERTY(QString errorVirtualCard READ errorVirtualCard NOTIFY errorVirtualCardChanged)
  Q_PROPERTY(QString answerError READ answerError NOTIFY answerErrorChanged)
  Q_PROPERTY(bool errorReceiveCardBrannchCode READ errorReceiveCardBrannchCode NOTIFY errorReceiveCardBrannchCodeChanged)
  Q_PROPERTY(int openPrimeCard READ openPrimeCard NOTIFY openPrimeCardChanged)
  // The offered cards as maps: cardType, title, urlImg, description, gift,
  // linkGift, descriptionNew (list of {title, content}).
  Q_PROPERTY(QVariantList cards READ cardsList NOTIFY cardsChanged)
  Q_PROPERTY(QString cardGiftUrl READ cardGiftUrl NOTIFY cardGiftUrlChanged)
  Q_PROPERTY(QString daoName READ daoName NOTIFY daoNameChanged)
  Q_PROPERTY(QString daoNumber READ daoNumber NOTIFY daoNumberChanged)
  Q_PROPERTY(bool canEditDaoNumber READ canEditDaoNumber NOTIFY canEditDaoNumberChanged)
  Q_PROPERTY(QString daoError READ daoError NOTIFY daoErrorChanged)
  Q_PROPERTY(QVariantMap fourPointTwoRequestModel READ fourPointTwoRequestModelMap NOTIFY fourPointTwoRequestModelChanged)
  Q_PROPERTY(QVariantMap leadInfoResponseModel READ leadInfoResponseModelMap NOTIFY leadInfoResponseModelChanged)
  // ---- final OTP ----
  Q_PROPERTY(bool isLoadingRegisterOTP READ isLoadingRegisterOTP NOTIFY isLoadingRegisterOTPChanged)
  // ---- loads (last: at a notification their signals follow those of the
  // data they announce, so a page that switches on them sees the new data) ----
  Q_PROPERTY(bool isLoadedLeadInfo41 READ isLoadedLeadInfo41 NOTIFY isLoadedLeadInfo41Changed)
  Q_PROPERTY(bool isLoadedLeadInfo42 READ isLoadedLeadInfo42 NOTIFY isLoadedLeadInfo42Changed)
  // A call of the last load failed; the page lets the customer leave.
  Q_PROPERTY(bool leadInfo41LoadFailed READ leadInfo41LoadFailed NOTIFY leadInfo41LoadFailedChanged)
  Q_PROPERTY(bool leadInfo42LoadFailed READ leadInfo42LoadFailed NOTIFY leadInfo42LoadFailedChanged)

public:
  // Texts shown by this object.
  static inline const QString kFillEverything = QStringLiteral("Vui lòng nhập đầy đủ thông tin");
  static inline const QString kCheckEntries = QStringLiteral("Vui lòng kiểm tra lại thông tin đã nhập");
  static inline const QString kRetryLater = QStringLiteral("Đã có lỗi xảy ra vui lòng thử lại sau");
  static inline const QString kDaoWrong = QStringLiteral("Mã DAO Không chính xác");
  static inline const QString kEmailMissing = QStringLiteral("Vui lòng nhập địa chỉ email");
  static inline const QString kEmailInvalid = QStringLiteral("Địa chỉ email không hợp lệ");
  static inline const QString kUsernameMissing = QStringLiteral("Vui lòng nhập tên đăng nhập");
  static inline const QString kUsernameInvalid = QStringLiteral("Vui lòng nhập đúng định dạng và từ 6 đến 50 ký tự");
  static inline const QString kChooseCardOrNot = QStringLiteral("Quý khách vui lòng lựa chọn mở thẻ hoặc không");
  static inline const QString kChooseVirtualCardOrNot =
      QStringLiteral("Quý khách vui lòng lựa chọn mở thẻ phi vật lý (Thẻ ảo) hoặc không");
  static inline const QString kAnswerMissing = QStringLiteral("Vui lòng nhập câu trả lời");
  // The dialog raised when several cards are offered and none is chosen.
  static inline const QString kChooseCardDialog = QStringLiteral("alert_dialog_choose_card");
  // Where 4.1 leaves to when going back, and where it leads.
  static inline const QString kLivenessInstruction = QStringLiteral("/step_three_liveeness_instruction");
  static inline const QString kFourPointTwo = QStringLiteral("/step_four_point_two");

  explicit EKycStepFourNotifier(Services& services, QObject* parent = nullptr);

  // ---- fields ----
  bool errorGender() const { return m_errorGender; }
  int receiveCardAt() const { return m_receiveCardAt; }
  bool isReceiveAtCurrentAddressProvinceError() const { return m_isReceiveAtCurrentAddressProvinceError; }
  bool isReceiveAtCurrentAddressDistrictError() const { return m_isReceiveAtCurrentAddressDistrictError; }
  bool isReceiveAtCurrentAddressWardError() const { return m_isReceiveAtCurrentAddressWardError; }
  bool isReceiveAtCurrentAddressAddressError() const { return m_isReceiveAtCurrentAddressAddressError; }
  bool residentalFourPointOneAddressError() const { return m_residentalFourPointOneAddressError; }
  bool currentFourPointOneCityError() const { return m_currentFourPointOneCityError; }
  bool currentFourPointOneDistrictError() const { return m_currentFourPointOneDistrictError; }
  bool currentFourPointOneWardError() const { return m_currentFourPointOneWardError; }
  bool currentFourPointOneAddressError() const { return m_currentFourPointOneAddressError; }
  bool isLoading() const { return m_isLoading; }
  bool usePermantAddressAsCurrentAddress() const { return m_usePermantAddressAsCurrentAddress; }
  int selectedUsesIndex() const { return m_selectedUsesIndex; }
  bool isLoadedLeadInfo42() const { return m_isLoadedLeadInfo42; }
  bool isLoadedLeadInfo41() const { return m_isLoadedLeadInfo41; }
  bool leadInfo41LoadFailed() const { return m_leadInfo41LoadFailed; }
  bool leadInfo42LoadFailed() const { return m_leadInfo42LoadFailed; }
  bool shouldEnableUserNameRegisterIxo() const { return m_shouldEnableUserNameRegisterIxo; }
  const QString& emailError() const { return m_emailError; }
  const QString& usernameError() const { return m_usernameError; }
  const QString& errCardRegister() const { return m_errCardRegister; }
  int openVirtualCard() const { return m_openVirtualCard; }
  const QString& errorVirtualCard() const { return m_errorVirtualCard; }
  const QString& answerError() const { return m_answerError; }
  bool errorReceiveCardBrannchCode() const { return m_errorReceiveCardBrannchCode; }
  int openPrimeCard() const { return m_openPrimeCard; }
  const std::vector<api::EKycCard>& cards() const { return m_cards; }
  const QString& cardGiftUrl() const { return m_cardGiftUrl; }
  const QString& daoName() const { return m_daoName; }
  const QString& daoNumber() const { return m_daoNumber; }
  bool canEditDaoNumber() const { return m_canEditDaoNumber; }
  const QString& daoError() const { return m_daoError; }
  bool isLoadingRegisterOTP() const { return m_isLoadingRegisterOTP; }

  // The records; unset until the first load of their page.  The pages (and
  // the page actions) edit them in place.
  std::optional<api::FourPointOneRequestModel>& fourPointOneRequestModel() { return m_fourPointOneRequestModel; }
  std::optional<api::FourPointTwoRequestModel>& fourPointTwoRequestModel() { return m_fourPointTwoRequestModel; }
  std::optional<api::LeadInfoResponseModel>& leadInfoResponseModel() { return m_leadInfoResponseModel; }
  std::optional<api::LeadInfoResponseModel41>& leadInfoResponseModel41() { return m_leadInfoResponseModel41; }
  const ProvinceTree& provinceInfos() const { return m_provinceInfos; }
  const ProvinceTree& provinceInfosHasBrannch() const { return m_provinceInfosHasBrannch; }

  // ---- setters that store and notify ----
  Q_INVOKABLE void setIsLoading(bool loading);
  Q_INVOKABLE void setUsePermantAddressAsCurrentAddress(bool use);
  Q_INVOKABLE void setSelectedUsesIndex(int index);
  Q_INVOKABLE void setReceiveCardAt(int value);
  Q_INVOKABLE void setOpenPrimeCard(int value);
  Q_INVOKABLE void setOpenVirtualCard(int value);
  Q_INVOKABLE void setCardGiftUrl(const QString& url);
  Q_INVOKABLE void setShouldEnableUserNameRegisterIxo(bool enable);
  Q_INVOKABLE void setIsReceiveAtCurrentAddressAddressError(bool error);
  Q_INVOKABLE void setCurrentFourPointOneAddressError(bool error);
  Q_INVOKABLE void setResidentalFourPointOneAddressError(bool error);
  // ---- clearing setters (false or empty text, and notify) ----
  Q_INVOKABLE void setErrorGender();
  Q_INVOKABLE void setIsReceiveAtCurrentAddressProvinceError();
  Q_INVOKABLE void setIsReceiveAtCurrentAddressDistrictError();
  Q_INVOKABLE void setIsReceiveAtCurrentAddressWardError();
  Q_INVOKABLE void setCurrentFourPointOneCityError();
  Q_INVOKABLE void setCurrentFourPointOneDistrictError();
  Q_INVOKABLE void setCurrentFourPointOneWardError();
  Q_INVOKABLE void setErrorReceiveCardBrannchCode();
  Q_INVOKABLE void setErrCardRegister();
  Q_INVOKABLE void setErrorVirtualCard();
  // Stores without notifying.
  Q_INVOKABLE void setDaoNumber(const QString& text);

  // Inverts usePermantAddressAsCurrentAddress (notifying) and copies it into
  // fourPointOneRequestModel.isUseCurAddress.
  Q_INVOKABLE void checkUsePermantAddressAsCurrentAddress();

  // ---- page 4.1 ----
  // Lead data, then the province trees without and with branches; a failed
  // call ends the load with leadInfo41LoadFailed set (isLoadedLeadInfo41
  // stays false).  A load started later makes the answers of an earlier one
  // be dropped.
  Q_INVOKABLE void loadLeadInfo41();
  // Puts the answers of a 4.1 load in place as if that load had just ended
  // (a load still under way is dropped): for tools that show page 4.1 with
  // data of their own and no service behind it.
  void showLoadedLeadInfo41(api::LeadInfoResponseModel41 lead, ProvinceTree provinces, ProvinceTree provincesWithBranch);
  // Gender, and the province, district and ward codes of the permanent
  // address (and of the current one when it is not the permanent one).
  Q_INVOKABLE bool validateFourPointOne();
  // Validates, sends, and opens "/step_four_point_two" on "SUCCESS".
  Q_INVOKABLE void submitFourPointOne();

  // Page 4.1 actions (what its controls write; none of them notifies unless
  // it says so).
  // Gender button: gender = tag; clears errorGender (notifies).
  Q_INVOKABLE void chooseGender(const QString& tag);
  // United States person button: isUSCitizen = (tag is not "false").
  Q_INVOKABLE void chooseUSCitizen(const QString& tag);
  // Permanent-address picker: a province clears the district, a district the ward.
  Q_INVOKABLE void choosePermanentProvince(const QString& code, const QString& name);
  Q_INVOKABLE void choosePermanentDistrict(const QString& code, const QString& name);
  Q_INVOKABLE void choosePermanentWard(const QString& code, const QString& name);
  // The typed permanent-address detail (kept in the lead data, sent by submitFourPointOne).
  Q_INVOKABLE void setPermanentDetail(const QString& text);
  // The detail field was left: its error follows whether it is empty (notifies).
  Q_INVOKABLE void permanentDetailLeft();
  // Current-address picker: as above, and each choice clears its error (notifies).
  Q_INVOKABLE void chooseCurrentProvince(const QString& code, const QString& name);
  Q_INVOKABLE void chooseCurrentDistrict(const QString& code, const QString& name);
  Q_INVOKABLE void chooseCurrentWard(const QString& code, const QString& name);
  Q_INVOKABLE void setCurrentDetail(const QString& text);
  Q_INVOKABLE void currentDetailLeft();
  // Purpose drop-down: setSelectedUsesIndex(index) (notifies) and uses = its value.
  Q_INVOKABLE void chooseUse(int index);
  // Back arrow: event "REGISTER_eKYC_INFORMATION_BACK", then back to the
  // liveness instructions (down the history, or in place of 4.1).
  Q_INVOKABLE void leaveFourPointOne();

  // The purpose value ("OTHER" ...) at index, and the index of a value (0 for any other value).
  static QString usesValue(int index);
  static int usesIndex(const QString& value);
  QVariantList usesChoices() const;

  // ---- page 4.2 ----
  // Lead data and both trees, then the fields of 4.2 and the referral lookup.
  Q_INVOKABLE void loadLeadInfo42();
  // The offered cards; the first one is preselected when the 4.2 record exists.
  Q_INVOKABLE void getListCards();
  // Put the answers of a 4.2 load, or of the card list, in place as if they
  // had just arrived (a 4.2 load under way is dropped): for tools that show
  // page 4.2 with data of their own and no service behind it.
  void showLoadedLeadInfo42(api::LeadInfoResponseModel lead, ProvinceTree provinces, ProvinceTree provincesWithBranch);
  void showCards(std::vector<api::EKycCard> cards);
  // Looks the referral code up when it has 4 to 6 characters.
  Q_INVOKABLE void getDAO();
  Q_INVOKABLE void validateEmail();
  static bool isEmailValid(const QString& text);
  Q_INVOKABLE bool validateUsernameIXO();
  // Every check runs; false shows "Vui lòng kiểm tra lại thông tin đã nhập".
  Q_INVOKABLE bool validateFourPointTwo();
  // Validates, sends, and on "SUCCESS" emits fourPointTwoAccepted() (the
  // page opens the confirmation sheet).
  Q_INVOKABLE void submitFourPointTwo();
  // Writes one field of fourPointTwoRequestModel by its name (texts and the
  // three flags); false for an unknown name, a value of the wrong kind, or
  // before the record exists.  Does not notify.
  Q_INVOKABLE bool setFourPointTwoField(const QString& name, const QVariant& value);

  // ---- final OTP and success ----
  // Asks for the final OTP; on "SUCCESS" stores the session in step one's
  // state and opens "/otp_step_four" with {"errorCode": "LEAD-01"}.
  Q_INVOKABLE void registerOTPFinalStep();
  // "REGISTER_eKYC_SUCCESS_ALL", then "REGISTER_eKYC_SUCCESS_TEST" or
  // "REGISTER_eKYC_SUCCESS"; nothing when the lead data cannot be read.
  Q_INVOKABLE void logEventEkycSuccess(const QString& accountNumber, const QString& transactionId);

signals:
  // The listeners' notification (a rebuild of the pages that watch).
  void changed();
  // submitFourPointTwo was answered "SUCCESS".
  void fourPointTwoAccepted();

  void errorGenderChanged();
  void receiveCardAtChanged();
  void isReceiveAtCurrentAddressProvinceErrorChanged();
  void isReceiveAtCurrentAddressDistrictErrorChanged();
  void isReceiveAtCurrentAddressWardErrorChanged();
  void isReceiveAtCurrentAddressAddressErrorChanged();
  void residentalFourPointOneAddressErrorChanged();
  void currentFourPointOneCityErrorChanged();
  void currentFourPointOneDistrictErrorChanged();
  void currentFourPointOneWardErrorChanged();
  void currentFourPointOneAddressErrorChanged();
  void isLoadingChanged();
  void usePermantAddressAsCurrentAddressChanged();
  void selectedUsesIndexChanged();
  void isLoadedLeadInfo42Changed();
  void isLoadedLeadInfo41Changed();
  void leadInfo41LoadFailedChanged();
  void leadInfo42LoadFailedChanged();
  void fourPointOneRequestModelChanged();
  void leadInfoResponseModel41Changed();
  void fourPointTwoRequestModelChanged();
  void leadInfoResponseModelChanged();
  void provinceInfosChanged();
  void provinceInfosHasBrannchChanged();
  void shouldEnableUserNameRegisterIxoChanged();
  void emailErrorChanged();
  void usernameErrorChanged();
  void errCardRegisterChanged();
  void openVirtualCardChanged();
  void errorVirtualCardChanged();
  void answerErrorChanged();
  void errorReceiveCardBrannchCodeChanged();
  void openPrimeCardChanged();
  void cardsChanged();
  void cardGiftUrlChanged();
  void daoNameChanged();
  void daoNumberChanged();
  void canEditDaoNumberChanged();
  void daoErrorChanged();
  void isLoadingRegisterOTPChanged();

private:
  // Emits the change signal of every property that differs from the last
  // notification, then changed().
  void notifyListeners();
  // The change signals alone (bindings see the values; no rebuild).
  void emitChanges();
  // The 4.1 lead data and the record 4.1 will send, filled from it.
  void takeLeadInfo41(api::LeadInfoResponseModel41 lead);
  // The fields of 4.2 from the loaded lead data, then the referral lookup;
  // ends the load.
  void takeLeadInfo42();
  // A failed load call: the notice when the service client showed none.
  void loadFailed(const Error& error, bool& failedFlag);
  QVariantMap fourPointOneRequestModelMap() const;
  QVariantMap leadInfoResponseModel41Map() const;
  QVariantMap fourPointTwoRequestModelMap() const;
  QVariantMap leadInfoResponseModelMap() const;
  QVariantList cardsList() const;

  Services& services_;
  int load41_ = 0;  // number of the newest 4.1 load
  int load42_ = 0;
  std::vector<QVariant> notified_;  // property values as of the last notification

  bool m_errorGender = false;
  int m_receiveCardAt = 0;
  bool m_isReceiveAtCurrentAddressProvinceError = false;
  bool m_isReceiveAtCurrentAddressDistrictError = false;
  bool m_isReceiveAtCurrentAddressWardError = false;
  bool m_isReceiveAtCurrentAddressAddressError = false;
  bool m_residentalFourPointOneAddressError = false;
  bool m_currentFourPointOneCityError = false;
  bool m_currentFourPointOneDistrictError = false;
  bool m_currentFourPointOneWardError = false;
  bool m_currentFourPointOneAddressError = false;
  bool m_isLoading = false;
  bool m_usePermantAddressAsCurrentAddress = true;
  int m_selectedUsesIndex = 0;
  std::optional<api::FourPointOneRequestModel> m_fourPointOneRequestModel;
  std::optional<api::FourPointTwoRequestModel> m_fourPointTwoRequestModel;
  bool m_isLoadedLeadInfo42 = false;
  bool m_isLoadedLeadInfo41 = false;
  bool m_leadInfo41LoadFailed = false;
  bool m_leadInfo42LoadFailed = false;
  std::optional<api::LeadInfoResponseModel> m_leadInfoResponseModel;
  ProvinceTree m_provinceInfos;
  std::optional<api::LeadInfoResponseModel41> m_leadInfoResponseModel41;
  ProvinceTree m_provinceInfosHasBrannch;
  bool m_shouldEnableUserNameRegisterIxo = true;
  QString m_emailError;
  QString m_usernameError;
  QString m_errCardRegister;
  int m_openVirtualCard = -1;
  QString m_errorVirtualCard;
  QString m_answerError;
  bool m_errorReceiveCardBrannchCode = false;
  int m_openPrimeCard = -1;
  std::vector<api::EKycCard> m_cards;
  QString m_cardGiftUrl;
  QString m_daoName;
  QString m_daoNumber;
  bool m_canEditDaoNumber = true;
  QString m_daoError;
  bool m_isLoadingRegisterOTP = false;
};

}  // namespace ekyc
