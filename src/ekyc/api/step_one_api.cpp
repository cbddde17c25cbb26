/*
 * Builds the step-one request bodies and sends them. Every body joins three parts: the caller's
 * registration fields, the client id from ApiHelper, and six attribution values read from the
 * configuration. So the register, update-phone and OTP-check calls carry the same identity. Only
 * the path differs, plus the session and code for the OTP check.
 */
#include "api/step_one_api.h"

#include "api/api_helper.h"
#include "api/step_call.h"
#include "core/services.h"

namespace ekyc::api {
namespace {

std::string utf8(const QString& s) { return s.toStdString(); }
// An attribution value missing from the configuration is sent as an empty string, not left out.
std::string configured(const std::optional<QString>& v) { return v.value_or(QString()).toStdString(); }

AttributionValues attribution(const AppConfig& c) {
  // The values are positional, so this order must match the fields of AttributionValues.
  return {configured(c.adjustAdid()),        configured(c.adjustNetworkName()),
          configured(c.adjustCampaignName()), configured(c.adjustTrackerName()),
          configured(c.adjustAdgroupName()),  configured(c.adjustCreativeName())};
}

}  // namespace

StepOneRequestModel StepOneApi::buildRequest(const StepOneRequest& r) const {
  // A short-lived ApiHelper only supplies the client id. The braces fill StepOneRequestModel by
  // field order.
  return {utf8(r.phone),        utf8(r.pid),        ApiHelper(services_).clientId().toStdString(),
          utf8(r.partnerCode),  utf8(r.referralCode), utf8(r.campaignId),
          attribution(services_.config())};
}

void StepOneApi::stepOneSubmit(const StepOneRequest& request, ApiCallback<StepOneResponseModel> done) const {
  detail::postCall<StepOneResponseModel>(services_, receiver_, QStringLiteral("user-api/lead-auth/public/api/register"),
                                         buildRequest(request).toJson(), std::move(done));
}

void StepOneApi::stepOneSubmitChangePhoneNumber(const StepOneRequest& request,
                                                ApiCallback<StepOneResponseModel> done) const {
  detail::postCall<StepOneResponseModel>(services_, receiver_,
                                         QStringLiteral("user-api/lead-auth/public/api/update-phone"),
                                         buildRequest(request).toJson(), std::move(done));
}

void StepOneApi::stepOneConfirmOtp(const StepOneConfirmRequest& request,
                                   ApiCallback<StepOneConfirmOTPResponseModel> done) const {
  const StepOneRequest& r = request.registration;
  // Holds the same values as buildRequest, with the session and code placed after the client id.
  // This order must follow the fields of StepOneConfirmOTPRequestModel.
  StepOneConfirmOTPRequestModel body{utf8(r.phone),
                                     utf8(r.pid),
                                     ApiHelper(services_).clientId().toStdString(),
                                     utf8(request.sessionToConfirmed),
                                     utf8(request.otp),
                                     utf8(r.partnerCode),
                                     utf8(r.referralCode),
                                     utf8(r.campaignId),
                                     attribution(services_.config())};
  detail::postCall<StepOneConfirmOTPResponseModel>(services_, receiver_,
                                                   QStringLiteral("/user-api/lead-auth/public/api/confirmOTP"),
                                                   body.toJson(), std::move(done));
}

}  // namespace ekyc::api
