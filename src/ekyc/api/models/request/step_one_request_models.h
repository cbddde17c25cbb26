#pragma once
// Bodies of the step-one calls: register / update-phone and the OTP check.
#include <string>

#include "api/models/json_reader.h"

namespace ekyc::api {

// The six install-attribution values the host hands over; sent with step one.
struct AttributionValues {
  std::string adjustAdid;
  std::string adjustNetworkName;
  std::string adjustCampaignName;
  std::string adjustTrackerName;
  std::string adjustAdgroupName;
  std::string adjustCreativeName;
};

struct StepOneRequestModel {
  std::string phone;
  std::string pid;
  std::string channel;
  std::string partnerCode;
  std::string referralCode;
  std::string campaignId;
  AttributionValues attribution;

  Json toJson() const;
  static StepOneRequestModel fromJson(const Json& json);
};

struct StepOneConfirmOTPRequestModel {
  std::string phone;
  std::string pid;
  std::string channel;
  std::string sessionToConfirmed;
  std::string otp;
  std::string partnerCode;
  std::string referralCode;
  std::string campaignId;
  AttributionValues attribution;

  Json toJson() const;
  static StepOneConfirmOTPRequestModel fromJson(const Json& json);
};

}  // namespace ekyc::api
