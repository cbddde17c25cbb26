/*
 * Converts the step-three upload answers from JSON and back. The front and back answers read the
 * envelope, then pass the nested data object to their Data::fromJson, which fills strings through
 * a key-to-member table. The same table drives toJson, so a key added to a table is both read and
 * written. The liveness answer keeps only the envelope.
 */
#include "api/models/response/capture_response_models.h"

namespace ekyc::api {
namespace {

using F = CaptureFrontResponseModel::Data;
// Each row pairs a JSON key with the Data member that readTexts fills and writeTexts reads back.
const TextField<F> kFrontTexts[] = {
    {"pid", &F::pid}, {"name", &F::name},       {"dob", &F::dob},
    {"doe", &F::doe}, {"address", &F::address}, {"message", &F::message},
};

using B = CaptureBackResponseModel::Data;
const TextField<B> kBackTexts[] = {
    {"issueDate", &B::issueDate}, {"issueLoc", &B::issueLoc}, {"type", &B::type}};

}  // namespace

CaptureFrontResponseModel::Data CaptureFrontResponseModel::Data::fromJson(const Json& json) {
  JsonReader r(json);
  Data d;
  readTexts(r, d, kFrontTexts);
  // code and the sixteen keys below are only type-checked and never stored, so toJson cannot echo
  // them.
  r.checkInteger("code");
  r.checkTexts("croppedImage", "home", "nationality", "phone", "requestId", "residentialDistrict",
               "residentialDistrictCode", "residentialProvince", "residentialProvinceCode",
               "residentialStreet", "residentialWard", "residentialWardCode", "sessionId", "sex",
               "type", "typeNew");
  return d;
}

Json CaptureFrontResponseModel::Data::toJson() const {
  Json j = Json::object();
  writeTexts(j, *this, kFrontTexts);
  return j;
}

CaptureFrontResponseModel CaptureFrontResponseModel::fromJson(const Json& json) {
  JsonReader r(json);
  CaptureFrontResponseModel m;
  m.readEnvelope(r);
  m.data = Data::fromJson(r.object("data").json());
  return m;
}

Json CaptureFrontResponseModel::toJson() const {
  Json j = Json::object();
  writeEnvelope(j);
  j["data"] = data.toJson();
  return j;
}

CaptureBackResponseModel::Data CaptureBackResponseModel::Data::fromJson(const Json& json) {
  JsonReader r(json);
  Data d;
  readTexts(r, d, kBackTexts);
  return d;
}

Json CaptureBackResponseModel::Data::toJson() const {
  Json j = Json::object();
  writeTexts(j, *this, kBackTexts);
  return j;
}

CaptureBackResponseModel CaptureBackResponseModel::fromJson(const Json& json) {
  JsonReader r(json);
  CaptureBackResponseModel m;
  m.readEnvelope(r);
  m.data = Data::fromJson(r.object("data").json());
  return m;
}

Json CaptureBackResponseModel::toJson() const {
  Json j = Json::object();
  writeEnvelope(j);
  j["data"] = data.toJson();
  return j;
}

CaptureLivenessResponseModel CaptureLivenessResponseModel::fromJson(const Json& json) {
  JsonReader r(json);
  CaptureLivenessResponseModel m;
  m.readEnvelope(r);
  // data is opened and its two keys are checked only so that a malformed data part is caught;
  // nothing from it is stored.
  JsonReader data = r.object("data");
  data.checkTexts("issueDate", "issueLoc");
  return m;
}

}  // namespace ekyc::api
