#pragma once
// Answers of register / update-phone (also the final-OTP request) and of the
// step-one OTP check.
#include <cstdint>
#include <string>

#include "api/models/response/base_response_model.h"

namespace ekyc::api {

// "status", "code", "message" and "data" are all required here: an answer
// without them is unreadable and the call fails.
struct StepOneResponseModel {
  struct Data {
    std::string jwt;
    std::string sessionToConfirmed;
    std::string phoneInput;
    std::string phoneDB;
    std::string phoneT24;
    std::string lastStep;
    std::string type;
    bool showData = false;

    static Data fromJson(const Json& json);
    Json toJson() const;
  };

  std::string status;
  std::string code;
  std::string message;
  Data data;

  bool isSuccess() const { return status == "SUCCESS"; }
  static StepOneResponseModel fromJson(const Json& json);
  Json toJson() const;
};

// "path" is required; "data" may be absent.
struct StepOneConfirmOTPResponseModel : BaseResponseModel {
  struct Data {
    std::int64_t id = 0;
    std::string jwt;
    std::string sessionToConfirmed;
    std::string phoneInput;
    std::string phoneDB;
    std::string phoneT24;
    std::string lastStep;
    std::string type;
    bool showData = false;

    static Data fromJson(const Json& json);
    Json toJson() const;
  };

  Data data;

  static StepOneConfirmOTPResponseModel fromJson(const Json& json);
  Json toJson() const;
};

}  // namespace ekyc::api
