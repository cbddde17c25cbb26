#pragma once
// Step-four calls: submissions, cards, sales agent, lead data, province tree
// and the final OTP.  Same failure rules as StepOneApi.
#include <QObject>
#include <QPointer>
#include <QString>

#include "api/api_result.h"
#include "api/models/request/step_four_request_models.h"
#include "api/models/response/base_response_model.h"
#include "api/models/response/step_four_response_models.h"
#include "api/models/response/step_one_response_models.h"

namespace ekyc {
class Services;
}

namespace ekyc::api {

class StepFourApi {
public:
  explicit StepFourApi(Services& services, QObject* receiver = nullptr) : services_(services), receiver_(receiver) {}

  void submitFourPointOne(const FourPointOneRequestModel& request, ApiCallback<BaseResponseModel> done) const;
  void submitFourPointTwo(const FourPointTwoRequestModel& request, ApiCallback<BaseResponseModel> done) const;
  void getListCards(ApiCallback<CardInfoResponseModel> done) const;
  void getDAO(const QString& daoNumber, ApiCallback<DAOResponseModel> done) const;
  void getLeadInfo41(ApiCallback<LeadInfoResponseModel41> done) const;
  void getLeadInfo42(ApiCallback<LeadInfoResponseModel> done) const;
  void getProvinceHasBranch(ApiCallback<ProvinceResponseModel> done) const;
  void getProvinceNotHasBranch(ApiCallback<ProvinceResponseModel> done) const;
  void registerOTPFinalStep(ApiCallback<StepOneResponseModel> done) const;
  void stepFourConfirmOtp(const QString& sessionToConfirmed, const QString& otp,
                          ApiCallback<FinishResponseModel> done) const;

  // The path of getDAO, with daoNumber percent-encoded as a query value.
  static QString daoPath(const QString& daoNumber);

private:
  Services& services_;
  QPointer<QObject> receiver_;
};

}  // namespace ekyc::api
