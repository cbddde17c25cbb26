/*
 * Writes and reads three step-four request records through one table per record. Each table entry
 * names a JSON key and points to either a text member or a truth-value member of the record.
 * writeFields walks a table to build an object whose keys follow the table's order, because Json
 * keeps insertion order. readFields walks the same table through JsonReader, so any key added to a
 * table is both written and read.
 */
#include "api/models/request/step_four_request_models.h"

#include <utility>

namespace ekyc::api {
namespace {

// One entry per key in wire order; a record is written and read from the same
// table so the two never disagree.
template <typename R>
struct Field {
  // The key is both the wire name and the key read back.
  const char* key;
  // When this is set, the entry is a text; otherwise flag is used, so every entry must set one of
  // the two.
  std::string R::*text = nullptr;
  bool R::*flag = nullptr;
};

// Each key is assigned once, in table order; a key repeated in a table would keep its first
// position and take the later value.
template <typename R, std::size_t N>
Json writeFields(const R& rec, const Field<R> (&fields)[N]) {
  Json j = Json::object();
  for (const auto& f : fields) {
    if (f.text) j[f.key] = rec.*(f.text);
    else j[f.key] = rec.*(f.flag);
  }
  return j;
}

template <typename R, std::size_t N>
R readFields(const Json& json, const Field<R> (&fields)[N]) {
  // A non-object input, or any key holding the wrong type, throws ReadError, so fromJson fails as
  // a whole rather than giving a partial record.
  JsonReader r(json);
  R rec;
  for (const auto& f : fields) {
    // A missing or null text reads as "" and a missing flag reads as false, so an absent key is
    // never an error.
    if (f.text) rec.*(f.text) = r.text(f.key);
    else rec.*(f.flag) = r.truth(f.key, false);
  }
  return rec;
}

using P1 = FourPointOneRequestModel;
// Table order is the wire order: isUSCitizen is written second, between gender and
// residentialProvince. Moving an entry changes the written bytes but not what reads back.
const Field<P1> kFourPointOne[] = {
    {"gender", &P1::gender},
    {"isUSCitizen", nullptr, &P1::isUSCitizen},
    {"residentialProvince", &P1::residentialProvince},
    {"residentialProvinceCode", &P1::residentialProvinceCode},
    {"residentialDistrict", &P1::residentialDistrict},
    {"residentialDistrictCode", &P1::residentialDistrictCode},
    {"residentialWard", &P1::residentialWard},
    {"residentialWardCode", &P1::residentialWardCode},
    {"residentialAddress", &P1::residentialAddress},
    {"isUseCurAddress", nullptr, &P1::isUseCurAddress},
    {"currentProvince", &P1::currentProvince},
    {"currentDistrict", &P1::currentDistrict},
    {"currentWard", &P1::currentWard},
    {"currentProvinceCode", &P1::currentProvinceCode},
    {"currentDistrictCode", &P1::currentDistrictCode},
    {"currentWardCode", &P1::currentWardCode},
    {"currentAddress", &P1::currentAddress},
    {"uses", &P1::uses},
};

using P2 = FourPointTwoRequestModel;
// The keys run alphabetically up to userNameRegisterIxo, and the card-branch keys come after it;
// the written object keeps exactly this sequence.
const Field<P2> kFourPointTwo[] = {
    {"answerQuestion", &P2::answerQuestion},
    {"cardRegister", &P2::cardRegister},
    {"daoCode", &P2::daoCode},
    {"email", &P2::email},
    {"emailRegisterIxo", &P2::emailRegisterIxo},
    {"isReceiveAtHome", nullptr, &P2::isReceiveAtHome},
    {"isRegisterCard", nullptr, &P2::isRegisterCard},
    {"isRegisterCardVirtual", nullptr, &P2::isRegisterCardVirtual},
    {"receiveAtHomeDetail", &P2::receiveAtHomeDetail},
    {"receiveAtHomeDistrict", &P2::receiveAtHomeDistrict},
    {"receiveAtHomeDistrictCode", &P2::receiveAtHomeDistrictCode},
    {"receiveAtHomeProvince", &P2::receiveAtHomeProvince},
    {"receiveAtHomeProvinceCode", &P2::receiveAtHomeProvinceCode},
    {"receiveAtHomeWards", &P2::receiveAtHomeWards},
    {"receiveAtHomeWardsCode", &P2::receiveAtHomeWardsCode},
    {"receiveCardBranchCode", &P2::receiveCardBranchCode},
    {"secretQuestion", &P2::secretQuestion},
    {"userNameRegisterIxo", &P2::userNameRegisterIxo},
    {"receiveCardBranchAddress", &P2::receiveCardBranchAddress},
    {"receiveCardBranchProvince", &P2::receiveCardBranchProvince},
    {"receiveCardBranchProvinceCode", &P2::receiveCardBranchProvinceCode},
    {"receiveCardBranchDistrict", &P2::receiveCardBranchDistrict},
    {"receiveCardBranchDistrictCode", &P2::receiveCardBranchDistrictCode},
    {"receiveCardBranchName", &P2::receiveCardBranchName},
};

using P3 = StepFourOTPConfirmRequestModel;
// Both entries are texts, so the output is always an object with exactly these two keys.
const Field<P3> kFinalOtp[] = {
    {"sessionToConfirmed", &P3::sessionToConfirmed},
    {"otp", &P3::otp},
};

}  // namespace

// toJson and fromJson share one table, so the wire names of each record are kept in a single place
// and cannot drift apart.
Json FourPointOneRequestModel::toJson() const { return writeFields(*this, kFourPointOne); }
FourPointOneRequestModel FourPointOneRequestModel::fromJson(const Json& json) {
  return readFields(json, kFourPointOne);
}

Json FourPointTwoRequestModel::toJson() const { return writeFields(*this, kFourPointTwo); }
FourPointTwoRequestModel FourPointTwoRequestModel::fromJson(const Json& json) {
  return readFields(json, kFourPointTwo);
}

Json StepFourOTPConfirmRequestModel::toJson() const { return writeFields(*this, kFinalOtp); }
StepFourOTPConfirmRequestModel StepFourOTPConfirmRequestModel::fromJson(const Json& json) {
  return readFields(json, kFinalOtp);
}

}  // namespace ekyc::api
