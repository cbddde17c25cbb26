/*
 * Declares the request bodies sent in step four; each struct holds one body's fields and pairs a
 * toJson that builds the outgoing object with a static fromJson that rebuilds the struct from one.
 * The flag fields start false, so a freshly made model sends false until they are set.
 */
#pragma once
// Bodies of the step-four calls: 4.1 and 4.2 submissions and the final OTP check.
#include <string>

#include "api/models/json_reader.h"

namespace ekyc::api {

// Page 4.1 body: each address level is held twice, as a name and as its code, for both the
// residential and the current address.
struct FourPointOneRequestModel {
  std::string gender;  // "0" male, other values female
  bool isUSCitizen = false;
  std::string residentialProvince;
  std::string residentialProvinceCode;
  std::string residentialDistrict;
  std::string residentialDistrictCode;
  std::string residentialWard;
  std::string residentialWardCode;
  std::string residentialAddress;
  bool isUseCurAddress = false;
  std::string currentProvince;
  std::string currentDistrict;
  std::string currentWard;
  std::string currentProvinceCode;
  std::string currentDistrictCode;
  std::string currentWardCode;
  std::string currentAddress;
  std::string uses;

  Json toJson() const;
  static FourPointOneRequestModel fromJson(const Json& json);
};

struct FourPointTwoRequestModel {
  std::string answerQuestion;
  std::string cardRegister;
  std::string daoCode;
  std::string email;
  std::string emailRegisterIxo;
  bool isReceiveAtHome = false;
  bool isRegisterCard = false;
  bool isRegisterCardVirtual = false;
  std::string receiveAtHomeDetail;
  std::string receiveAtHomeDistrict;
  std::string receiveAtHomeDistrictCode;
  std::string receiveAtHomeProvince;
  std::string receiveAtHomeProvinceCode;
  std::string receiveAtHomeWards;
  std::string receiveAtHomeWardsCode;
  std::string receiveCardBranchCode;
  std::string secretQuestion;
  std::string userNameRegisterIxo;
  std::string receiveCardBranchAddress;
  std::string receiveCardBranchProvince;
  std::string receiveCardBranchProvinceCode;
  std::string receiveCardBranchDistrict;
  std::string receiveCardBranchDistrictCode;
  std::string receiveCardBranchName;

  Json toJson() const;
  static FourPointTwoRequestModel fromJson(const Json& json);
};

// Only these two strings are sent; unlike the step-one OTP body, no phone, pid or attribution
// values go with it.
struct StepFourOTPConfirmRequestModel {
  std::string sessionToConfirmed;
  std::string otp;

  Json toJson() const;
  static StepFourOTPConfirmRequestModel fromJson(const Json& json);
};

}  // namespace ekyc::api
