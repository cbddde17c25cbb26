/*
 * Holds step one: the phone, ID number and partner code the customer types, their errors, the busy
 * flag and the service's answer. onSubmit validates locally, then calls callStepOne, whose answer
 * goes to onRegisterAnswer. Depending on the answer code, that method moves to the OTP page, asks
 * about changing the phone number, or stores the JWT and moves to step two. The setters pass their
 * own change signal to store, and some also emit the general changed signal. Both resend methods
 * count against the OTP notifier's limit, leaving the page when it refuses, and on success they
 * refresh the session to confirm.
 */
#include "step_one/ekyc_step_one_notifier.h"

#include <QPointer>
#include <QRegularExpression>

#include "api/step_four_api.h"
#include "api/step_one_api.h"
#include "ekyc_otp/ekyc_otp_notifier.h"
#include "core/services.h"
#include "helpers/dialogs.h"
#include "helpers/event_helper.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "shell/closing_sequence.h"
#include "shell/state_registry.h"
#include "step_two/ekyc_step_two_notifier.h"

namespace ekyc {

EKycStepOneNotifier::EKycStepOneNotifier(Services& services, QObject* parent) : QObject(parent), services_(services) {}

QString EKycStepOneNotifier::phoneT24() const {
  // Empty until a step-one answer is stored; the value comes from that answer's data.
  return m_stepOneResponseModel ? QString::fromStdString(m_stepOneResponseModel->data.phoneT24) : QString();
}

bool EKycStepOneNotifier::isValidPhone(const QString& phone) {
  // The pattern wants a 0, then a non-zero digit, then eight digits: "0912345678" matches and
  // "0012345678" does not.
  static const QRegularExpression pattern(QStringLiteral("^[0]{1,1}[1-9]{1,1}[0-9]{8,8}$"));
  return phone.size() == kPhoneLength && pattern.match(phone).hasMatch();
}

// Texts shorter than the full length are stored without notifying the
// listeners; their change signals still tell bindings the new value.
void EKycStepOneNotifier::setPhoneNumber(const QString& text) {
  // Longer text is refused entirely, so the stored number never exceeds kPhoneLength.
  if (text.size() > kPhoneLength) return;
  store(m_phoneNumber, text, &EKycStepOneNotifier::phoneNumberChanged);
  // Reaching the full length clears any earlier error; a shorter entry leaves the error shown.
  if (text.size() == kPhoneLength) {
    store(m_phoneNumberError, QString(), &EKycStepOneNotifier::phoneNumberErrorChanged);
    emit changed();
  }
}

void EKycStepOneNotifier::setIdNumber(const QString& text) {
  // Unlike the phone error, the ID error is cleared on every edit, even one that is then refused
  // for being too long.
  store(m_idNumberError, QString(), &EKycStepOneNotifier::idNumberErrorChanged);
  if (text.size() > kIdMaxLength) return;
  store(m_idNumber, text, &EKycStepOneNotifier::idNumberChanged);
  if (text.size() == kIdMaxLength) emit changed();
}

void EKycStepOneNotifier::validatePhoneNumber() {
  // A valid number returns without touching the error; this method only ever sets the error and
  // never clears it.
  if (isValidPhone(m_phoneNumber)) return;
  store(m_phoneNumberError, kPhoneError, &EKycStepOneNotifier::phoneNumberErrorChanged);
  emit changed();
}

void EKycStepOneNotifier::setPartnerCode(const QString& code) {
  store(m_partnerCode, code, &EKycStepOneNotifier::partnerCodeChanged);
  emit changed();
}

void EKycStepOneNotifier::setIsLoading(bool loading) {
  store(m_isLoading, loading, &EKycStepOneNotifier::isLoadingChanged);
  emit changed();
}

void EKycStepOneNotifier::setStepOneResponseModel(const api::StepOneResponseModel& model) {
  // phoneT24Changed fires only if the new answer changes the T24 phone; changed fires every time.
  const QString before = phoneT24();
  m_stepOneResponseModel = model;
  if (phoneT24() != before) emit phoneT24Changed();
  emit changed();
}

void EKycStepOneNotifier::setSessionToConfirmed(const QString& session) {
  m_sessionToConfirmed = session;
  emit changed();
}

void EKycStepOneNotifier::setLeadCode(const QString& code) {
  store(m_leadCode, code, &EKycStepOneNotifier::leadCodeChanged);
  emit changed();
}

void EKycStepOneNotifier::onSubmit() {
  if (!isValidPhone(m_phoneNumber)) {
    store(m_phoneNumberError, kPhoneError, &EKycStepOneNotifier::phoneNumberErrorChanged);
    emit changed();
    return;
  }
  // Two lengths are accepted, 9 or kIdMaxLength; any other length sets the ID error and stops
  // before any request.
  if (m_idNumber.size() != 9 && m_idNumber.size() != kIdMaxLength) {
    store(m_idNumberError, kIdError, &EKycStepOneNotifier::idNumberErrorChanged);
    emit changed();
    return;
  }
  // false selects the ordinary submit; the change-phone request is sent only from the LEAD-02
  // dialog.
  callStepOne(false);
}

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }
// An unset configuration value is sent as an empty string.
QString configured(const std::optional<QString>& v) { return v.value_or(QString()); }

}  // namespace

void EKycStepOneNotifier::callStepOne(bool isChangePhoneNumber) {
  // The busy flag is raised before the request and lowered in the callback whatever the result.
  setIsLoading(true);
  const AppConfig& config = services_.config();
  QPointer<EKycStepOneNotifier> self(this);
  // The QPointer drops a late answer if the notifier was destroyed meanwhile; the busy flag is
  // then not reset.
  auto done = [self](Result<api::StepOneResponseModel> result) {
    if (!self) return;
    // A failed call was reported by the service client; only the busy flag changes.
    if (result.ok()) self->onRegisterAnswer(result.value());
    self->setIsLoading(false);
  };
  const api::StepOneApi api(services_, this);
  const api::StepOneRequest request{m_phoneNumber, m_idNumber, m_partnerCode, configured(config.referralCode()),
                                    configured(config.campaignId())};
  if (isChangePhoneNumber)
    api.stepOneSubmitChangePhoneNumber(request, std::move(done));
  else
    api.stepOneSubmit(request, std::move(done));
}

void EKycStepOneNotifier::onRegisterAnswer(const api::StepOneResponseModel& model) {
  // Any status other than SUCCESS shows the service's message, and nothing else changes.
  if (model.status != "SUCCESS") {
    ToastHelper::showError(qs(model.message));
    return;
  }
  EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_ACCOUNT_INPUT"));
  if (model.code == "LEAD-09" || model.code == "LEAD-01") {
    setStepOneResponseModel(model);
    setSessionToConfirmed(qs(model.data.sessionToConfirmed));
    setLeadCode(qs(model.code));
    NavigatorHelper::pushNamed(QStringLiteral("/otp_step_one"));
  } else if (model.code == "LEAD-02") {
    showChangePhoneDialog(qs(model.data.phoneDB));
  } else if (!model.data.jwt.empty()) {
    setStepOneResponseModel(model);
    setSessionToConfirmed(qs(model.data.sessionToConfirmed));
    // The JWT is written to the services' data before step two is told which step to resume at.
    services_.data().setValue(qs(model.data.jwt));
    services_.states().get<EKycStepTwoNotifier>().setLastStep(qs(model.data.lastStep));
    NavigatorHelper::pushNamed(QStringLiteral("/step_two"));
  }
}

void EKycStepOneNotifier::showChangePhoneDialog(const QString& phoneDB) {
  QPointer<EKycStepOneNotifier> self(this);
  AlertSpec spec;
  spec.key = QStringLiteral("alert_dialog_lead_02");
  spec.title = QStringLiteral("Thông báo");
  spec.paragraphs << QStringLiteral("Quý khách đã có bản ghi trước đó với số điện thoại ") + phoneDB +
                         QStringLiteral(", quý khách có chắc muốn thay đổi số điện thoại không?");
  spec.actions.push_back({QStringLiteral("Sử dụng SĐT mới"), [self] {
                            if (self) self->callStepOne(true);
                          }});
  // This action's callback is empty, so it calls nothing and the old number stays in use.
  spec.actions.push_back({QStringLiteral("Tiếp tục sử dụng SĐT cũ"), {}});
  Alerts::show(spec);
}

void EKycStepOneNotifier::resendOtp() {
  // When the OTP notifier refuses another resend, the page is left instead of sending the request.
  if (!services_.states().get<EKycOTPNotifier>().increaseResendOtpCount()) {
    NavigatorHelper::pop();
    return;
  }
  const AppConfig& config = services_.config();
  QPointer<EKycStepOneNotifier> self(this);
  api::StepOneApi(services_, this).stepOneSubmit(
      {m_phoneNumber, m_idNumber, m_partnerCode, configured(config.referralCode()), configured(config.campaignId())},
      [self](Result<api::StepOneResponseModel> result) {
        if (!self || !result.ok()) return;
        const auto& model = result.value();
        // Unlike resendOtpStepFour, success here writes the session directly and logs no event.
        if (model.status == "SUCCESS") {
          self->m_sessionToConfirmed = qs(model.data.sessionToConfirmed);  // no notification
        } else {
          ToastHelper::showError(qs(model.message));
        }
      });
}

void EKycStepOneNotifier::resendOtpStepFour() {
  if (!services_.states().get<EKycOTPNotifier>().increaseResendOtpCount()) {
    NavigatorHelper::pop();
    return;
  }
  QPointer<EKycStepOneNotifier> self(this);
  api::StepFourApi(services_, this).registerOTPFinalStep([self](Result<api::StepOneResponseModel> result) {
    if (!self || !result.ok()) return;
    const auto& model = result.value();
    if (model.status == "SUCCESS") {
      self->setSessionToConfirmed(qs(model.data.sessionToConfirmed));
      EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_CONFIRM_OTP_RESEND"));
    } else {
      ToastHelper::showError(qs(model.message));
    }
  });
}

// Leaving step one runs the closing sequence with the splash page as its return target.
void EKycStepOneNotifier::back() { ClosingSequence::run(services_, ClosingSequence::Return::PushSplash); }

}  // namespace ekyc
