/*
 * Drives the OTP page in both modes. It holds the typed code, the wrong-code and resend counters
 * and the busy flag, and sends the code to the step-one or final-step API. Step one reads the
 * phone, ID and partner from the step-one state and the referral and campaign from the host
 * configuration. A successful answer stores the token in AppData and replaces the page with the
 * step where the registration resumes. Callbacks hold a guarded pointer, so a late reply does
 * nothing once the notifier is gone.
 */
#include "ekyc_otp/ekyc_otp_notifier.h"

#include <QPointer>
#include <QVariantMap>

#include "api/step_four_api.h"
#include "api/step_one_api.h"
#include "core/services.h"
#include "helpers/dialogs.h"
#include "helpers/event_helper.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "shell/state_registry.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_two/ekyc_step_two_notifier.h"

namespace ekyc {

EKycOTPNotifier::EKycOTPNotifier(Services& services, QObject* parent) : QObject(parent), services_(services) {}

void EKycOTPNotifier::notifyListeners() {
  // Only properties that differ from the snapshot signal, so values stored silently (as
  // onStepOneAnswer does) reach bindings at the next notification.
  if (m_otp != notified_.otp) emit otpChanged();
  if (m_isOtpComplete != notified_.isOtpComplete) emit isOtpCompleteChanged();
  if (m_isLoading != notified_.isLoading) emit isLoadingChanged();
  if (m_wrongOtpCount != notified_.wrongOtpCount) emit wrongOtpCountChanged();
  if (m_wrongOtpCountStepFour != notified_.wrongOtpCountStepFour) emit wrongOtpCountStepFourChanged();
  if (m_resendOtpCount != notified_.resendOtpCount) emit resendOtpCountChanged();
  notified_ = {m_otp, m_isOtpComplete, m_isLoading, m_wrongOtpCount, m_wrongOtpCountStepFour, m_resendOtpCount};
  emit changed();
}

void EKycOTPNotifier::setOtp(const QString& text) {
  m_otp = text;
  // Complete means exactly six characters; nothing here checks that they are digits.
  m_isOtpComplete = text.size() == 6;
  notifyListeners();
}

void EKycOTPNotifier::clearOtp() {
  m_otp.clear();
  m_isOtpComplete = false;
  notifyListeners();
}

void EKycOTPNotifier::clearData() {
  m_wrongOtpCount = 0;
  m_resendOtpCount = 0;
  m_isLoading = false;
  clearOtp();
}

void EKycOTPNotifier::setIsLoading(bool loading) {
  m_isLoading = loading;
  notifyListeners();
}

// Both modes use this through a reference to the right counter. With kLimit 3, the fourth wrong
// code takes the count to 4, which resets it to 0, clears the code and shows an error whose
// callback returns to the step-one page.
void EKycOTPNotifier::increaseWrongCount(int& count) {
  ++count;
  if (count > kLimit) {
    count = 0;
    m_otp.clear();
    m_isOtpComplete = false;
    ToastHelper::showErrorWithCallback([] { NavigatorHelper::popUntil(QStringLiteral("/step_one")); });
  }
  notifyListeners();
}

void EKycOTPNotifier::increaseWrongOtpCount() { increaseWrongCount(m_wrongOtpCount); }

void EKycOTPNotifier::increaseWrongOtpCountStepFour() { increaseWrongCount(m_wrongOtpCountStepFour); }

bool EKycOTPNotifier::increaseResendOtpCount() {
  ++m_resendOtpCount;
  // Resends 1 to 3 pass; the fourth returns false and the counter is not reset, so every later
  // call also fails until clearData.
  const bool allowed = m_resendOtpCount <= kLimit;
  if (!allowed) ToastHelper::showError(kTooManyTimes);
  notifyListeners();
  return allowed;
}

QString EKycOTPNotifier::routeForLastStep(const QString& lastStep) {
  // Examples: "" or "1-2" open step two, "2-0" opens step three, "3-3" opens step 4.1 and "4-2"
  // opens step 4.2; "3-4" or "4-3" match nothing and give an empty route.
  if (lastStep.isEmpty() || lastStep.startsWith(QLatin1Char('1'))) return QStringLiteral("/step_two");
  if (lastStep.startsWith(QLatin1Char('2'))) return QStringLiteral("/step_three");
  if (lastStep == QLatin1String("3-0") || lastStep == QLatin1String("3-1") || lastStep == QLatin1String("3-2"))
    return QStringLiteral("/step_three");
  if (lastStep == QLatin1String("3-3")) return QStringLiteral("/step_four_point_one");
  if (lastStep == QLatin1String("4-1") || lastStep == QLatin1String("4-2")) return QStringLiteral("/step_four_point_two");
  return {};
}

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }
// An absent configuration value is sent as an empty text.
QString configured(const std::optional<QString>& v) { return v.value_or(QString()); }

}  // namespace

void EKycOTPNotifier::stepOneConfirmOTP() {
  if (m_otp.size() != 6) {
    ToastHelper::showError(kOtpLength);
    return;
  }
  setIsLoading(true);
  const auto& stepOne = services_.states().get<EKycStepOneNotifier>();
  const AppConfig& config = services_.config();
  QPointer<EKycOTPNotifier> self(this);
  const api::StepOneConfirmRequest request{
      {stepOne.phoneNumber(), stepOne.idNumber(), stepOne.partnerCode(), configured(config.referralCode()),
       configured(config.campaignId())},
      stepOne.sessionToConfirmed().value_or(QString()),
      m_otp};
  api::StepOneApi(services_, this).stepOneConfirmOtp(
      request,
      [self](Result<api::StepOneConfirmOTPResponseModel> result) {
        if (!self) return;
        // Other error kinds show nothing here; every path after the guard clears the busy flag.
        if (result.ok()) {
          self->onStepOneAnswer(result.value());
        } else if (result.error().kind == ErrorKind::Unreadable) {
          // The answer came but its data could not be read.
          ToastHelper::showError(kGenericError);
        }
        self->setIsLoading(false);
      });
}

void EKycOTPNotifier::onStepOneAnswer(const api::StepOneConfirmOTPResponseModel& model) {
  // Any status but SUCCESS counts as a wrong code, whatever the code field says.
  if (model.status != "SUCCESS") {
    increaseWrongOtpCount();
    return;
  }
  if (model.code == "LEAD-04") {
    showExistingCustomerDialog();
    return;
  }
  if (model.code == "LEAD-05") {
    showMessageDialog(qs(model.message));
    return;
  }
  m_otp.clear();  // no notification: the page is about to be replaced
  m_isOtpComplete = false;
  // The event is recorded before the token check, so it is sent even when the token turns out
  // empty.
  EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_OTP"));
  if (model.data.jwt.empty()) {
    ToastHelper::showError(kGenericError);
    return;
  }
  services_.data().setValue(qs(model.data.jwt));
  auto& stepOne = services_.states().get<EKycStepOneNotifier>();
  // For a LEAD-09 lead, the phone number is replaced by the one the server holds.
  if (stepOne.leadCode() == QLatin1String("LEAD-09")) stepOne.setPhoneNumber(qs(model.data.phoneDB));
  navigateLastStep(qs(model.data.lastStep), qs(model.data.type));
}

void EKycOTPNotifier::stepFourConfirmOTP() {
  if (m_otp.size() != 6) {
    ToastHelper::showError(kOtpLength);
    // Unlike step one, a short code still notifies, which flushes any silently stored values and
    // emits changed().
    notifyListeners();
    return;
  }
  setIsLoading(true);
  const auto& stepOne = services_.states().get<EKycStepOneNotifier>();
  QPointer<EKycOTPNotifier> self(this);
  api::StepFourApi(services_, this).stepFourConfirmOtp(
      stepOne.sessionToConfirmed().value_or(QString()), m_otp,
      [self](Result<api::FinishResponseModel> result) {
        if (!self) return;
        if (result.ok()) {
          // The answer is kept whatever its status; a failed call keeps the previous one and only
          // clears the busy flag.
          self->m_finishResponseModel = result.value();
          if (result.value().status == "SUCCESS") {
            EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_CONFIRM_OTP"));
            NavigatorHelper::pushNamed(QStringLiteral("/success_page"));
          } else {
            self->increaseWrongOtpCountStepFour();
          }
        }
        self->setIsLoading(false);
      });
}

void EKycOTPNotifier::navigateLastStep(const QString& lastStep, const QString& type) {
  // The last step is stored in the step-two state before any navigation.
  services_.states().get<EKycStepTwoNotifier>().setLastStep(lastStep);
  // The type is matched after trimming and upper-casing, so " special " qualifies; it always opens
  // step two with lastStep as an argument.
  if (type.trimmed().toUpper() == QLatin1String("SPECIAL")) {
    NavigatorHelper::pushReplacementNamed(QStringLiteral("/step_two"), QVariantMap{{QStringLiteral("lastStep"), lastStep}});
    return;
  }
  const QString route = routeForLastStep(lastStep);
  // An empty route leaves the OTP page in place.
  if (!route.isEmpty()) NavigatorHelper::pushReplacementNamed(route);
}

void EKycOTPNotifier::showExistingCustomerDialog() {
  AlertSpec spec;
  spec.key = QStringLiteral("alert_dialog_lead_04");
  spec.title = QStringLiteral("Thông báo");
  spec.paragraphs << QStringLiteral(
      "Quý khách đã sở hữu tài khoản Tarvel IXO, vui lòng đăng nhập Tarvel IXO để thực hiện mở tài khoản mới.");
  // The number never breaks across lines: its blanks become no-break spaces.
  QString hotline = services_.settings().hotline;
  hotline.replace(QLatin1Char(' '), QChar(0x00A0));
  spec.paragraphs << QStringLiteral("Trường hợp quên thông tin, Quý khách vui lòng liên hệ hotline ") + hotline +
                         QStringLiteral(" hoặc ra chi nhánh gần nhất để được hỗ trợ.");
  spec.actions.push_back({QStringLiteral("Đồng ý"), {}});
  Alerts::show(spec);
}

void EKycOTPNotifier::showMessageDialog(const QString& message) {
  AlertSpec spec;
  spec.key = QStringLiteral("alert_dialog_lead_05");
  spec.title = QStringLiteral("Thông báo");
  spec.paragraphs << message;
  QPointer<EKycOTPNotifier> self(this);
  // The action checks the guarded pointer, then opens the configured online-product link when the
  // opener accepts it, else shows a not-found notice.
  spec.actions.push_back({QStringLiteral("Đồng ý"), [self] {
                            if (!self) return;
                            const QString url = self->services_.settings().onlineProductUrl;
                            auto& opener = self->services_.urlOpener();
                            if (opener.canOpen(url))
                              opener.open(url);
                            else
                              ToastHelper::show(QStringLiteral("Lỗi không tìm thấy Tarvel IXO"));
                          }});
  Alerts::show(spec);
}

}  // namespace ekyc
