/*
 * Turns the step-one JSON answers into records and back. Each Data reads its text keys from a
 * table that pairs a JSON key with a member. It then reads showData, which is false when absent.
 * Last, it checks the session token and registers it as a log secret. A token that fails the check
 * throws ReadError, which readAnswerInto turns into an unreadable-answer failure with no notice.
 * The register answer reads its four envelope keys itself; the OTP-check answer reads the shared
 * envelope and "path".
 */
#include "api/models/response/step_one_response_models.h"

#include "api/models/header_value.h"
#include "common/log.h"

namespace ekyc::api {
namespace {

using D1 = StepOneResponseModel::Data;
// One table drives both readTexts and writeTexts, so a key listed here is read and written under
// the same name. kConfirmTexts lists the same seven keys for the OTP-check Data.
const TextField<D1> kStepOneTexts[] = {
    {"jwt", &D1::jwt},           {"sessionToConfirmed", &D1::sessionToConfirmed},
    {"phoneInput", &D1::phoneInput}, {"phoneDB", &D1::phoneDB},
    {"phoneT24", &D1::phoneT24}, {"lastStep", &D1::lastStep},
    {"type", &D1::type},
};

using D2 = StepOneConfirmOTPResponseModel::Data;
const TextField<D2> kConfirmTexts[] = {
    {"jwt", &D2::jwt},           {"sessionToConfirmed", &D2::sessionToConfirmed},
    {"phoneInput", &D2::phoneInput}, {"phoneDB", &D2::phoneDB},
    {"phoneT24", &D2::phoneT24}, {"lastStep", &D2::lastStep},
    {"type", &D2::type},
};

// The session token goes back to the service in a header: one that could not
// (a control character, an absurd length) makes the answer unreadable.
void checkToken(const std::string& jwt) {
  if (!isHeaderSafe(jwt)) throw ReadError("\"jwt\" is not a usable session token");
}

}  // namespace

StepOneResponseModel::Data StepOneResponseModel::Data::fromJson(const Json& json) {
  JsonReader r(json);
  Data d;
  readTexts(r, d, kStepOneTexts);
  d.showData = r.truth("showData", false);
  // The check comes before addSecret, so a refused token is never registered and no record is
  // returned.
  checkToken(d.jwt);
  // The session token must never reach the diagnostic log.
  ekyc_sdk::log::addSecret(d.jwt);
  return d;
}

Json StepOneResponseModel::Data::toJson() const {
  Json j = Json::object();
  writeTexts(j, *this, kStepOneTexts);
  j["showData"] = showData;
  return j;
}

StepOneResponseModel StepOneResponseModel::fromJson(const Json& json) {
  JsonReader r(json);
  StepOneResponseModel m;
  m.status = r.requiredText("status");
  m.code = r.requiredText("code");
  m.message = r.requiredText("message");
  // A missing "data" fails here through requiredObject, unlike the OTP-check answer, which reads
  // it with object().
  m.data = Data::fromJson(r.requiredObject("data").json());
  return m;
}

Json StepOneResponseModel::toJson() const {
  Json j = Json::object();
  j["status"] = status;
  j["code"] = code;
  j["message"] = message;
  j["data"] = data.toJson();
  return j;
}

StepOneConfirmOTPResponseModel::Data StepOneConfirmOTPResponseModel::Data::fromJson(const Json& json) {
  JsonReader r(json);
  Data d;
  d.id = r.integer("id");
  readTexts(r, d, kConfirmTexts);
  d.showData = r.truth("showData", false);
  checkToken(d.jwt);
  ekyc_sdk::log::addSecret(d.jwt);
  return d;
}

Json StepOneConfirmOTPResponseModel::Data::toJson() const {
  Json j = Json::object();
  j["id"] = id;
  writeTexts(j, *this, kConfirmTexts);
  j["showData"] = showData;
  return j;
}

StepOneConfirmOTPResponseModel StepOneConfirmOTPResponseModel::fromJson(const Json& json) {
  JsonReader r(json);
  StepOneConfirmOTPResponseModel m;
  m.readEnvelope(r);
  m.path = r.requiredText("path");
  m.data = Data::fromJson(r.object("data").json());
  return m;
}

Json StepOneConfirmOTPResponseModel::toJson() const {
  Json j = Json::object();
  writeEnvelope(j);
  j["data"] = data.toJson();
  return j;
}

}  // namespace ekyc::api
