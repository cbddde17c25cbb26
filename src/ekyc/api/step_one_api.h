#pragma once
// Step-one calls: register, register with a changed phone number, OTP check.
// Each call reports once through its callback: the answer record, or a failure
// (HTTP status other than 200 after the plain notice "Đã có lỗi xảy ra vui lòng
// thử lại sau"; transport fault or unreadable answer without a notice).
#include <QObject>
#include <QPointer>
#include <QString>

#include "api/api_result.h"
#include "api/models/request/step_one_request_models.h"
#include "api/models/response/step_one_response_models.h"

namespace ekyc {
class Services;
}

namespace ekyc::api {

// What step one registers; the client adds the channel and the attribution
// values of the configuration.
struct StepOneRequest {
  QString phone;
  QString pid;
  QString partnerCode;
  QString referralCode;
  QString campaignId;
};

// The OTP check of step one: the registration plus the session and the code.
struct StepOneConfirmRequest {
  StepOneRequest registration;
  QString sessionToConfirmed;
  QString otp;
};

class StepOneApi {
public:
  explicit StepOneApi(Services& services, QObject* receiver = nullptr) : services_(services), receiver_(receiver) {}

  void stepOneSubmit(const StepOneRequest& request, ApiCallback<StepOneResponseModel> done) const;
  void stepOneSubmitChangePhoneNumber(const StepOneRequest& request, ApiCallback<StepOneResponseModel> done) const;
  void stepOneConfirmOtp(const StepOneConfirmRequest& request, ApiCallback<StepOneConfirmOTPResponseModel> done) const;

  // The request body (channel and attribution filled from the platform and
  // the host's configuration).
  StepOneRequestModel buildRequest(const StepOneRequest& request) const;

private:
  Services& services_;
  QPointer<QObject> receiver_;
};

}  // namespace ekyc::api
