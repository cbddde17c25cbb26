#pragma once
// Answers of the step-three uploads (card front, card back, face video).
#include <string>

#include "api/models/response/base_response_model.h"

namespace ekyc::api {

struct CaptureFrontResponseModel : BaseResponseModel {
  struct Data {
    std::string pid;
    std::string name;
    std::string dob;  // date of birth
    std::string doe;  // date of expiry
    std::string address;
    std::string message;

    static Data fromJson(const Json& json);
    Json toJson() const;
  };
  Data data;

  static CaptureFrontResponseModel fromJson(const Json& json);
  Json toJson() const;
};

struct CaptureBackResponseModel : BaseResponseModel {
  struct Data {
    std::string issueDate;
    std::string issueLoc;  // place of issue
    std::string type;

    static Data fromJson(const Json& json);
    Json toJson() const;
  };
  Data data;

  static CaptureBackResponseModel fromJson(const Json& json);
  Json toJson() const;
};

// Keeps only the envelope; "data" is type-checked and dropped.
struct CaptureLivenessResponseModel : BaseResponseModel {
  static CaptureLivenessResponseModel fromJson(const Json& json);
};

}  // namespace ekyc::api
