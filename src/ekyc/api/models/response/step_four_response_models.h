#pragma once
// Answers of the step-four calls: cards, sales agent, lead data, province
// tree and the final OTP check.
#include <optional>
#include <string>
#include <vector>

#include "api/models/response/base_response_model.h"

namespace ekyc::api {

struct DescriptionNew {
  std::vector<std::string> content;
  std::string title;

  static DescriptionNew fromJson(const Json& json);
  Json toJson() const;
};

// One card product.  "descriptionNew" is read first and a fault there fails
// the answer; a wrong type in any later key only ends the reading of this card:
// what was read so far is kept and the rest stays empty.
struct EKycCard {
  std::vector<DescriptionNew> descriptionNew;
  std::string cardType;
  std::string title;
  std::string urlImg;
  Json description = Json::array();  // items kept as they are
  std::string gift;
  std::string linkGift;  // key "link_gift"

  static EKycCard fromJson(const Json& json);
  Json toJson() const;
};

struct CardInfoResponseModel : BaseResponseModel {
  struct Data {
    std::vector<EKycCard> lstCard;  // key "cards"
    static Data fromJson(const Json& json);
    Json toJson() const;
  };
  Data data;

  static CardInfoResponseModel fromJson(const Json& json);
  Json toJson() const;
};

struct DAOResponseModel : BaseResponseModel {
  struct Data {
    std::string name;
    static Data fromJson(const Json& json);
    Json toJson() const;
  };
  Data data;

  static DAOResponseModel fromJson(const Json& json);
  Json toJson() const;
};

// Lead data for page 4.1.
struct LeadInfoResponseModel41 : BaseResponseModel {
  struct Data {
    std::string isEtb;  // compared with "true"
    std::string gender;
    std::string residentialAddress;
    std::string residentialWard;
    std::string residentialWardCode;
    std::string residentialDistrict;
    std::string residentialDistrictCode;
    std::string residentialProvince;
    std::string residentialProvinceCode;
    std::string currentAddress;
    std::string currentWard;
    std::string currentWardCode;
    std::string currentDistrict;
    std::string currentDistrictCode;
    std::string currentProvince;
    std::string currentProvinceCode;
    std::string uses;
    bool isUseCurAddress = true;

    static Data fromJson(const Json& json);
    Json toJson() const;
  };
  Data data;

  static LeadInfoResponseModel41 fromJson(const Json& json);
  Json toJson() const;
};

// Lead data for page 4.2.  Two truth values stay absent when the answer
// leaves them out, so the page can tell "not chosen yet" from "no".
struct LeadInfoResponseModel : BaseResponseModel {
  struct Data {
    std::string type;
    std::string phone;
    std::string email;
    std::string residentialAddress;
    std::string residentialWard;
    std::string residentialWardCode;
    std::string residentialDistrict;
    std::string residentialDistrictCode;
    std::string residentialProvince;
    std::string residentialProvinceCode;
    std::string currentAddress;
    std::string currentWard;
    std::string currentWardCode;
    std::string currentDistrict;
    std::string currentDistrictCode;
    std::string currentProvince;
    std::string currentProvinceCode;
    std::string accountNumber;
    std::string receiveCardBranchCode;
    std::string cardRegister;
    std::string userNameRegisterIxo;
    std::string emailRegisterIxo;
    std::string daoCode;
    std::string introducer;
    std::string answerQuestion;
    std::string nameInCard;
    std::string onlineFeeAmount;
    std::string feeCurrency;
    std::string receiveCardBranchProvince;
    std::string receiveCardBranchProvinceCode;
    std::string receiveCardBranchDistrict;
    std::string receiveCardBranchDistrictCode;
    std::string receiveCardBranchName;
    std::string receiveCardBranchAddress;
    std::string secretQuestion = "SQM";
    std::optional<bool> isRegisterCard;
    bool isReceiveAtHome = true;
    std::optional<bool> isRegisterCardVirtual;
    bool isQRAUserNamelExist = false;
    bool isUseCurAddress = false;

    static Data fromJson(const Json& json);
    Json toJson() const;
  };
  Data data;

  static LeadInfoResponseModel fromJson(const Json& json);
  Json toJson() const;
};

struct WardsInfos {
  std::string wardName, wardCode, wardType, wardId;
  static WardsInfos fromJson(const Json& json);
  Json toJson() const;
};

struct BranchInfos {
  std::string branchName, branchCode, branchType, branchAddress;
  static BranchInfos fromJson(const Json& json);
  Json toJson() const;
};

struct DistrictsInfos {
  std::string districtName, districtCode, districtType;
  std::vector<WardsInfos> wardsInfos;
  std::vector<BranchInfos> branchInfos;
  static DistrictsInfos fromJson(const Json& json);
  Json toJson() const;
};

struct ProvinceInfos {
  std::string provinceName, provinceCode, provinceType;
  std::vector<DistrictsInfos> districtsInfos;
  std::vector<BranchInfos> branchInfos;
  static ProvinceInfos fromJson(const Json& json);
  Json toJson() const;
};

// Has no "path" or "requestId".
struct ProvinceResponseModel {
  struct Data {
    std::vector<ProvinceInfos> provinceInfos;
    static Data fromJson(const Json& json);
    Json toJson() const;
  };
  std::string status;
  std::string code;
  std::string message;
  Data data;

  bool isSuccess() const { return status == "SUCCESS"; }
  static ProvinceResponseModel fromJson(const Json& json);
  Json toJson() const;
};

// Answer of the final OTP check; "path" is required.
struct FinishResponseModel : BaseResponseModel {
  struct Data {
    std::string code, message, status, cif, accountNumber, debitCardNumber, huxUserName,
        huxReason, fee, registerFATCAStatus, updateCifStatus, huxStatus, van, holdStatus,
        timeOfHolding, accountNumberTransactionId, sessionId, fullName, cardName, addressBranch,
        addressReceiveCard;
    static Data fromJson(const Json& json);
    Json toJson() const;
  };
  Data data;

  static FinishResponseModel fromJson(const Json& json);
  Json toJson() const;
  // The text handed to the host: the envelope keys, then "data" as a JSON
  // string holding the compact encoding of the 21 data keys.
  std::string toText() const;
};

}  // namespace ekyc::api
