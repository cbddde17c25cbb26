#include "api/step_one_api.h"

#include "api/api_helper.h"
#include "api/step_call.h"
#include "core/services.h"

namespace ekyc::api {
namespace {

std::string utf8(const QString& s) { return s.toStdString(); }
std::string configured(const std::optional<QString>& v) { return v.value_or(QString()).toStdString(); }

AttributionValues attribution(const AppConfig& c) {
  return {configured(c.adjustAdid()),        configured(c.adjustNetworkName()),
          configured(c.adjustCampaignName()), configured(c.adjustTrackerName()),
          configured(c.adjustAdgroupName()),  configured(c.adjustCreativeName())};
}

}  // namespace

StepOneRequestModel StepOneApi::buildRequest(const QString& phone, const QString& pid,
                                             const QString& partnerCode, const QString& referralCode,
                                             const QString& campaignId) const {
  return {utf8(phone),        utf8(pid),        ApiHelper(services_).clientId().toStdString(), utf8(partnerCode),
          utf8(referralCode), utf8(campaignId), attribution(services_.config())};
}

void StepOneApi::stepOneSubmit(const QString& phone, const QString& pid, const QString& partnerCode,
                               const QString& referralCode, const QString& campaignId,
                               ApiCallback<StepOneResponseModel> done) const {
  detail::postCall<StepOneResponseModel>(services_, receiver_, QStringLiteral("user-api/lead-auth/public/api/register"),
      buildRequest(phone, pid, partnerCode, referralCode, campaignId).toJson(), std::move(done));
}

void StepOneApi::stepOneSubmitChangePhoneNumber(const QString& phone, const QString& pid,
                                                const QString& partnerCode, const QString& referralCode,
                                                const QString& campaignId,
                                                ApiCallback<StepOneResponseModel> done) const {
  detail::postCall<StepOneResponseModel>(services_, receiver_, QStringLiteral("user-api/lead-auth/public/api/update-phone"),
      buildRequest(phone, pid, partnerCode, referralCode, campaignId).toJson(), std::move(done));
}

void StepOneApi::stepOneConfirmOtp(const QString& phone, const QString& pid,
                                   const QString& sessionToConfirmed, const QString& otp,
                                   const QString& partnerCode, const QString& referralCode,
                                   const QString& campaignId,
                                   ApiCallback<StepOneConfirmOTPResponseModel> done) const {
  StepOneConfirmOTPRequestModel request{utf8(phone),
                                        utf8(pid),
                                        ApiHelper(services_).clientId().toStdString(),
                                        utf8(sessionToConfirmed),
                                        utf8(otp),
                                        utf8(partnerCode),
                                        utf8(referralCode),
                                        utf8(campaignId),
                                        attribution(services_.config())};
  detail::postCall<StepOneConfirmOTPResponseModel>(services_, receiver_, QStringLiteral("/user-api/lead-auth/public/api/confirmOTP"), request.toJson(), std::move(done));
}

}  // namespace ekyc::api
