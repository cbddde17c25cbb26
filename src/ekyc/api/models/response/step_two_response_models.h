#pragma once
// Answers of the step-two calls: special-number search, selection, release.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "api/models/response/base_response_model.h"

namespace ekyc::api {

// One offered account number with its fees.
struct DataItem {
  std::string account;
  std::string onlineFeeAmount;   // decimal number as text
  std::string offlineFeeAmount;
  std::string feeCurrency;
  double vatAmount = 0.0;        // must be written as a real (0.0), never 0
  std::string vipCode;

  static DataItem fromJson(const Json& json);
  Json toJson() const;
};

// All five envelope keys are required here.
struct SearchSpecialAccountResponseModel : BaseResponseModel {
  // Number classes "vip3" .. "vip15".
  static constexpr int kFirstClass = 3;
  static constexpr int kLastClass = 15;
  static constexpr int kClassCount = kLastClass - kFirstClass + 1;

  struct Data {
    std::array<std::vector<DataItem>, kClassCount> lists;

    // n in 3..15; other values give an empty list.
    const std::vector<DataItem>& vip(int n) const;
    std::vector<DataItem>& vip(int n);

    static Data fromJson(const Json& json);
    Json toJson() const;
  };

  Data data;

  static SearchSpecialAccountResponseModel fromJson(const Json& json);
  Json toJson() const;
};

struct SelectAccountResponseModel : BaseResponseModel {
  struct Data {
    std::int64_t id = 0;
    std::string accountNumber;
    std::string status;
    std::string createdDate;
    std::string updatedDate;
    std::string alCode;

    static Data fromJson(const Json& json);
    Json toJson() const;
  };

  Data data;

  static SelectAccountResponseModel fromJson(const Json& json);
  Json toJson() const;
};

struct StepTwoUnSelectSpecialAccountResponseModal : BaseResponseModel {
  static StepTwoUnSelectSpecialAccountResponseModal fromJson(const Json& json);
};

}  // namespace ekyc::api
