#pragma once
// Bodies of the step-two calls: special-number search and selection.
#include <string>

#include "api/models/json_reader.h"

namespace ekyc::api {

struct SearchSpecialAccountRequestModel {
  std::string range;   // length range such as "7-9"
  std::string suffix;  // digits the number must end with
  bool isPhone = false;

  Json toJson() const;
  static SearchSpecialAccountRequestModel fromJson(const Json& json);
};

struct SelectSpecialAccountRequestModel {
  std::string accountNumber;
  bool isPhone = false;

  Json toJson() const;
  static SelectSpecialAccountRequestModel fromJson(const Json& json);
};

}  // namespace ekyc::api
