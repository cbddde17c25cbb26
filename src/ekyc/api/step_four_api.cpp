/*
 * Sends the step-four calls to the lead service. Each method picks a path, a body and an answer
 * type and hands them to postCall or getCall. These post or fetch through ApiHelper and report
 * once through done. The instance holds only the services and the receiver it passes along.
 */
#include "api/step_four_api.h"

#include <QUrl>

#include "api/step_call.h"

namespace ekyc::api {

// The number goes in as one query value, so characters such as a space or & cannot break the URL:
// "AB 1&2" becomes daoNumber=AB%201%262.
QString StepFourApi::daoPath(const QString& daoNumber) {
  return QStringLiteral("user-api/lead-auth/private/api/daoInfo?daoNumber=") +
         QString::fromLatin1(QUrl::toPercentEncoding(daoNumber));
}

void StepFourApi::submitFourPointOne(const FourPointOneRequestModel& request,
                                     ApiCallback<BaseResponseModel> done) const {
  // The request record is serialised here once; postCall turns it into compact bytes.
  detail::postCall<BaseResponseModel>(services_, receiver_, QStringLiteral("user-api/lead-auth/private/api/additional/information"),
                                      request.toJson(), std::move(done));
}

void StepFourApi::submitFourPointTwo(const FourPointTwoRequestModel& request,
                                     ApiCallback<BaseResponseModel> done) const {
  detail::postCall<BaseResponseModel>(services_, receiver_, QStringLiteral("user-api/lead-auth/private/api/stepFourSubmit"),
                                      request.toJson(), std::move(done));
}

void StepFourApi::getListCards(ApiCallback<CardInfoResponseModel> done) const {
  // true selects ApiHelper::get; the province calls pass false, which selects getNoLog.
  detail::getCall<CardInfoResponseModel>(services_, receiver_, QStringLiteral("user-api/lead-auth/private/api/cardInfo"), true,
                                         std::move(done));
}

void StepFourApi::getDAO(const QString& daoNumber, ApiCallback<DAOResponseModel> done) const {
  detail::getCall<DAOResponseModel>(services_, receiver_, daoPath(daoNumber), true, std::move(done));
}

void StepFourApi::getLeadInfo41(ApiCallback<LeadInfoResponseModel41> done) const {
  detail::getCall<LeadInfoResponseModel41>(services_, receiver_, QStringLiteral("user-api/lead-auth/private/api/get-lead"), true,
                                           std::move(done));
}

void StepFourApi::getLeadInfo42(ApiCallback<LeadInfoResponseModel> done) const {
  detail::getCall<LeadInfoResponseModel>(services_, receiver_, QStringLiteral("user-api/lead-auth/private/api/leadInfo"), true,
                                         std::move(done));
}

void StepFourApi::getProvinceHasBranch(ApiCallback<ProvinceResponseModel> done) const {
  detail::getCall<ProvinceResponseModel>(services_, receiver_, QStringLiteral("user-api/static/province/find-all?hasBranch=true"),
                                         false, std::move(done));
}

void StepFourApi::getProvinceNotHasBranch(ApiCallback<ProvinceResponseModel> done) const {
  detail::getCall<ProvinceResponseModel>(services_, receiver_, QStringLiteral("user-api/static/province/find-all?hasBranch=false"),
                                         false, std::move(done));
}

void StepFourApi::registerOTPFinalStep(ApiCallback<StepOneResponseModel> done) const {
  // Posts no body. The answer is a StepOneResponseModel, so its jwt goes through the same header
  // check and secret registration as in step one.
  detail::postCall<StepOneResponseModel>(services_, receiver_, QStringLiteral("user-api/lead-auth/private/api/registerOTP"),
                                         std::nullopt, std::move(done));
}

void StepFourApi::stepFourConfirmOtp(const QString& sessionToConfirmed, const QString& otp,
                                     ApiCallback<FinishResponseModel> done) const {
  // The session and the code are sent as given, converted to UTF-8.
  StepFourOTPConfirmRequestModel request{sessionToConfirmed.toStdString(), otp.toStdString()};
  detail::postCall<FinishResponseModel>(services_, receiver_, QStringLiteral("/user-api/lead-auth/private/api/confirmOTP"),
                                        request.toJson(), std::move(done));
}

}  // namespace ekyc::api
