/*
 * Sends the step-two calls. Each picks a path, a body and an answer type for postCall, which
 * reports once through done.
 */
#include "api/step_two_api.h"

#include "api/step_call.h"

namespace ekyc::api {

void StepTwoApi::searchSpecialAccount(const SearchSpecialAccountRequestModel& request,
                                      ApiCallback<SearchSpecialAccountResponseModel> done) const {
  // The search criteria go out exactly as the request record serialises them.
  detail::postCall<SearchSpecialAccountResponseModel>(services_, receiver_, QStringLiteral("user-api/lead-auth/private/api/search/special-account"), request.toJson(),
      std::move(done));
}

void StepTwoApi::selectSpecialAccount(const QString& accountNumber, bool isPhone,
                                      ApiCallback<SelectAccountResponseModel> done) const {
  // The chosen number goes out as UTF-8, with isPhone unchanged.
  SelectSpecialAccountRequestModel request{accountNumber.toStdString(), isPhone};
  detail::postCall<SelectAccountResponseModel>(services_, receiver_, QStringLiteral("user-api/lead-auth/private/api/select/special-account"), request.toJson(),
      std::move(done));
}

void StepTwoApi::uselectedSpecialAccount(ApiCallback<StepTwoUnSelectSpecialAccountResponseModal> done) const {
  // Releasing sends no body; the answer is read as the bare envelope.
  detail::postCall<StepTwoUnSelectSpecialAccountResponseModal>(services_, receiver_, QStringLiteral("user-api/lead-auth/private/api/un-selected/special-account"), std::nullopt,
      std::move(done));
}

}  // namespace ekyc::api
