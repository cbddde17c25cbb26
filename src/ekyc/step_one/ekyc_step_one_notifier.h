#pragma once
// State of step one (phone and ID number, register call, OTP session); outlives
// the page and is read by the OTP page and the later steps.  Each property has
// its change signal; changed() is the notification of the listeners (a page
// rebuild), sent only where step one notifies.
#include <QObject>
#include <QString>
#include <optional>
#include <vector>

#include "api/models/response/step_one_response_models.h"
#include "common/camera_description.h"

namespace ekyc {

class Services;

class EKycStepOneNotifier : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString phoneNumber READ phoneNumber NOTIFY phoneNumberChanged)
  Q_PROPERTY(QString phoneNumberError READ phoneNumberError NOTIFY phoneNumberErrorChanged)
  Q_PROPERTY(QString idNumber READ idNumber NOTIFY idNumberChanged)
  Q_PROPERTY(QString idNumberError READ idNumberError NOTIFY idNumberErrorChanged)
  Q_PROPERTY(QString partnerCode READ partnerCode NOTIFY partnerCodeChanged)
  Q_PROPERTY(QString leadCode READ leadCode NOTIFY leadCodeChanged)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  // data.phoneT24 of the last successful register answer ("" before one).
  Q_PROPERTY(QString phoneT24 READ phoneT24 NOTIFY phoneT24Changed)
public:
  static constexpr int kPhoneLength = 10;
  static constexpr int kIdMaxLength = 12;
  static inline const QString kPhoneError =
      QStringLiteral("Định dạng số điện thoại không đúng, vui lòng thử lại.");
  static inline const QString kIdError = QStringLiteral("Số CMND không đúng định dạng");

  explicit EKycStepOneNotifier(Services& services, QObject* parent = nullptr);

  const QString& phoneNumber() const { return m_phoneNumber; }
  const QString& phoneNumberError() const { return m_phoneNumberError; }
  const QString& idNumber() const { return m_idNumber; }
  const QString& idNumberError() const { return m_idNumberError; }
  const QString& partnerCode() const { return m_partnerCode; }
  const QString& leadCode() const { return m_leadCode; }
  bool isLoading() const { return m_isLoading; }
  QString phoneT24() const;

  // Stores texts of at most 10 characters; the 10th clears the error and notifies.
  Q_INVOKABLE void setPhoneNumber(const QString& text);
  // Clears the error silently; stores texts of at most 12 characters; the 12th
  // clears the error again and notifies.
  Q_INVOKABLE void setIdNumber(const QString& text);
  // On loss of focus of the phone field.
  Q_INVOKABLE void validatePhoneNumber();
  void setPartnerCode(const QString& code);
  void setIsLoading(bool loading);
  void setStepOneResponseModel(const api::StepOneResponseModel& model);
  void setSessionToConfirmed(const QString& session);
  void setLeadCode(const QString& code);

  const std::optional<api::StepOneResponseModel>& stepOneResponseModel() const { return m_stepOneResponseModel; }
  const std::optional<QString>& sessionToConfirmed() const { return m_sessionToConfirmed; }

  const std::vector<ekyc_sdk::CameraDescription>& cameras() const { return m_cameras; }
  // Stores without notifying.
  void setCameras(std::vector<ekyc_sdk::CameraDescription> cameras) { m_cameras = std::move(cameras); }

  // "Tiếp tục": validates, then registers.
  Q_INVOKABLE void onSubmit();
  // Registers the lead (isChangePhoneNumber: through the update-phone call).
  void callStepOne(bool isChangePhoneNumber);
  // New OTP of step one / of the final step, within the resend limit.
  Q_INVOKABLE void resendOtp();
  Q_INVOKABLE void resendOtpStepFour();
  // Back arrow of the step indicator: hands control back to the host and
  // returns the module to its splash.
  Q_INVOKABLE void back();

  // The change-phone dialog of a "LEAD-02" answer ("alert_dialog_lead_02").
  void showChangePhoneDialog(const QString& phoneDB);

  static bool isValidPhone(const QString& phone);

signals:
  void changed();
  void phoneNumberChanged();
  void phoneNumberErrorChanged();
  void idNumberChanged();
  void idNumberErrorChanged();
  void partnerCodeChanged();
  void leadCodeChanged();
  void isLoadingChanged();
  void phoneT24Changed();

private:
  Services& services_;
  // Stores a value; its change signal goes out when the value differs.
  template <typename T> void store(T& field, T value, void (EKycStepOneNotifier::*signal)()) {
    if (field == value) return;
    field = std::move(value);
    emit(this->*signal)();
  }
  void onRegisterAnswer(const api::StepOneResponseModel& model);

  QString m_phoneNumber;
  QString m_phoneNumberError;
  QString m_idNumber;
  QString m_idNumberError;
  QString m_partnerCode;
  QString m_leadCode;
  bool m_isLoading = false;
  std::optional<api::StepOneResponseModel> m_stepOneResponseModel;
  std::optional<QString> m_sessionToConfirmed;
  std::vector<ekyc_sdk::CameraDescription> m_cameras;
};

}  // namespace ekyc
