/*
 * Reads and writes the five-key envelope used by the answer models. Derived models call
 * readEnvelope on their own reader and writeEnvelope on their own object, then add their data
 * part, so the envelope code is written once.
 */
#include "api/models/response/base_response_model.h"

namespace ekyc::api {

void BaseResponseModel::readEnvelope(const JsonReader& r) {
  status = r.text("status");
  code = r.text("code");
  message = r.text("message");
  path = r.text("path");
  requestId = r.text("requestId");
}

void BaseResponseModel::writeEnvelope(Json& j) const {
  j["status"] = status;
  j["code"] = code;
  j["message"] = message;
  j["path"] = path;
  j["requestId"] = requestId;
}

BaseResponseModel BaseResponseModel::fromJson(const Json& json) {
  BaseResponseModel m;
  m.readEnvelope(JsonReader(json));
  return m;
}

Json BaseResponseModel::toJson() const {
  Json j = Json::object();
  writeEnvelope(j);
  return j;
}

}  // namespace ekyc::api
