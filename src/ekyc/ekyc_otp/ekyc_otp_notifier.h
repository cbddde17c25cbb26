#pragma once
// State of the OTP confirmation page (both modes): typed code, counters, busy
// flag.  changed() notifies the listeners; at each notification the change
// signal of every property whose value differs from the last notification
// goes out first (values stored without notifying reach bindings then).
#include <QObject>
#include <QString>
#include <optional>

#include "api/models/response/step_four_response_models.h"
#include "api/models/response/step_one_response_models.h"


namespace ekyc {

class Services;

class EKycOTPNotifier : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString otp READ otp NOTIFY otpChanged)
  Q_PROPERTY(bool isOtpComplete READ isOtpComplete NOTIFY isOtpCompleteChanged)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  Q_PROPERTY(int wrongOtpCount READ wrongOtpCount NOTIFY wrongOtpCountChanged)
  Q_PROPERTY(int wrongOtpCountStepFour READ wrongOtpCountStepFour NOTIFY wrongOtpCountStepFourChanged)
  Q_PROPERTY(int resendOtpCount READ resendOtpCount NOTIFY resendOtpCountChanged)
public:
  static constexpr int kLimit = 3;
  static inline const QString kTooManyTimes =
      QStringLiteral("Quý khách thực hiện quá số lần cho phép, vui lòng thực hiện lại.");
  static inline const QString kOtpLength = QStringLiteral("Mã OTP phải có độ dài 6 ký tự.");
  static inline const QString kGenericError = QStringLiteral("Có lỗi xảy ra, vui lòng thử lại sau");

  explicit EKycOTPNotifier(Services& services, QObject* parent = nullptr);

  const QString& otp() const { return m_otp; }
  bool isOtpComplete() const { return m_isOtpComplete; }
  const std::optional<api::FinishResponseModel>& finishResponseModel() const { return m_finishResponseModel; }
  // Keeps an outcome as the final confirmation does (page states, tests).
  void setFinishResponseModel(api::FinishResponseModel outcome) { m_finishResponseModel = std::move(outcome); }
  bool isLoading() const { return m_isLoading; }
  int wrongOtpCount() const { return m_wrongOtpCount; }
  int wrongOtpCountStepFour() const { return m_wrongOtpCountStepFour; }
  int resendOtpCount() const { return m_resendOtpCount; }

  Q_INVOKABLE void setOtp(const QString& text);
  Q_INVOKABLE void clearOtp();
  // "Quay lại": resets the step-one wrong count, the resend count, the busy
  // flag and the code (not the final-step wrong count).
  Q_INVOKABLE void clearData();
  void setIsLoading(bool loading);

  void increaseWrongOtpCount();
  void increaseWrongOtpCountStepFour();
  // False when the resend limit is passed (the notice is then shown).
  bool increaseResendOtpCount();

  Q_INVOKABLE void stepOneConfirmOTP();
  Q_INVOKABLE void stepFourConfirmOTP();
  // Opens the page where a registration resumes.
  void navigateLastStep(const QString& lastStep, const QString& type);
  // Route for a lastStep value; empty when the OTP page stays.
  static QString routeForLastStep(const QString& lastStep);
  // Dialogs of the "LEAD-04" (existing customer) and "LEAD-05" (service
  // message, opens the online-product link) answers.
  void showExistingCustomerDialog();
  void showMessageDialog(const QString& message);

signals:
  void changed();
  void otpChanged();
  void isOtpCompleteChanged();
  void isLoadingChanged();
  void wrongOtpCountChanged();
  void wrongOtpCountStepFourChanged();
  void resendOtpCountChanged();

private:
  Services& services_;
  void notifyListeners();
  void increaseWrongCount(int& count);
  void onStepOneAnswer(const api::StepOneConfirmOTPResponseModel& model);

  int m_wrongOtpCount = 0;
  int m_wrongOtpCountStepFour = 0;
  int m_resendOtpCount = 0;
  bool m_isLoading = false;
  QString m_otp;
  bool m_isOtpComplete = false;
  std::optional<api::FinishResponseModel> m_finishResponseModel;
  // The values as of the last notification.
  struct Notified {
    QString otp;
    bool isOtpComplete = false;
    bool isLoading = false;
    int wrongOtpCount = 0, wrongOtpCountStepFour = 0, resendOtpCount = 0;
  } notified_;
};

}  // namespace ekyc
