/*
 * Converts the step-two special-number search and selection bodies to and from JSON.
 */
#include "api/models/request/step_two_request_models.h"

namespace ekyc::api {

Json SearchSpecialAccountRequestModel::toJson() const {
  Json j = Json::object();
  j["range"] = range;
  j["suffix"] = suffix;
  j["isPhone"] = isPhone;
  return j;
}

SearchSpecialAccountRequestModel SearchSpecialAccountRequestModel::fromJson(const Json& json) {
  JsonReader r(json);
  // Without isPhone the flag falls back to false, matching the struct default; the braces follow
  // member order range, suffix, isPhone.
  return {r.text("range"), r.text("suffix"), r.truth("isPhone", false)};
}

Json SelectSpecialAccountRequestModel::toJson() const {
  Json j = Json::object();
  j["accountNumber"] = accountNumber;
  j["isPhone"] = isPhone;
  return j;
}

SelectSpecialAccountRequestModel SelectSpecialAccountRequestModel::fromJson(const Json& json) {
  JsonReader r(json);
  return {r.text("accountNumber"), r.truth("isPhone", false)};
}

}  // namespace ekyc::api
