/*
 * Declares the step-two client, a small value that holds the services and a receiver and has one
 * method per call.
 */
#pragma once
// Step-two calls: special-number search, selection and release.  Same failure
// rules as StepOneApi.
#include <QObject>
#include <QPointer>
#include <QString>

#include "api/api_result.h"
#include "api/models/request/step_two_request_models.h"
#include "api/models/response/step_two_response_models.h"

namespace ekyc {
class Services;
}

namespace ekyc::api {

class StepTwoApi {
public:
  explicit StepTwoApi(Services& services, QObject* receiver = nullptr) : services_(services), receiver_(receiver) {}

  void searchSpecialAccount(const SearchSpecialAccountRequestModel& request,
                            ApiCallback<SearchSpecialAccountResponseModel> done) const;
  void selectSpecialAccount(const QString& accountNumber, bool isPhone,
                            ApiCallback<SelectAccountResponseModel> done) const;
  void uselectedSpecialAccount(ApiCallback<StepTwoUnSelectSpecialAccountResponseModal> done) const;

private:
  // A reference: the Services must outlive every instance and every call it starts, since the
  // answer callbacks keep this reference too.
  Services& services_;
  // A QPointer, so a receiver destroyed before a call reads as null instead of dangling.
  QPointer<QObject> receiver_;
};

}  // namespace ekyc::api
