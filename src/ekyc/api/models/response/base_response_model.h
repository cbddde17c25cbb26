#pragma once
// The envelope of every lead-service answer.
#include <string>

#include "api/models/json_reader.h"

namespace ekyc::api {

struct BaseResponseModel {
  std::string status;  // "SUCCESS" or "FAIL"
  std::string code;    // business result code such as "LEAD-01"
  std::string message;
  std::string path;
  std::string requestId;

  bool isSuccess() const { return status == "SUCCESS"; }

  // All five keys default to empty.
  static BaseResponseModel fromJson(const Json& json);
  Json toJson() const;

protected:
  // Writes the five keys in envelope order into j.
  void writeEnvelope(Json& j) const;
  void readEnvelope(const JsonReader& r);
};

}  // namespace ekyc::api
