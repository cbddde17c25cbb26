/*
 * Converts the step-four answers between JSON and typed models. Envelope models read the shared
 * envelope first and then hand the nested "data" object to Data::fromJson; toJson writes the
 * envelope and then the data. The province answer instead reads its three envelope keys by hand.
 * Flat string fields go through key-to-member tables that drive both readTexts and writeTexts,
 * while lists come in through JsonReader::list and go out through writeList. Several readers
 * type-check keys they don't keep, so those keys never reach toJson.
 */
#include "api/models/response/step_four_response_models.h"

namespace ekyc::api {
namespace {

// Serialises each item through its own toJson and keeps the input order; an empty vector gives an
// empty JSON array, not null.
template <typename T>
Json writeList(const std::vector<T>& items) {
  Json list = Json::array();
  for (const auto& item : items) list.push_back(item.toJson());
  return list;
}

using L41 = LeadInfoResponseModel41::Data;
// Drives both readTexts and writeTexts for page 4.1; isEtb is read here as a string, not as a
// truth value.
const TextField<L41> kLead41Texts[] = {
    {"isEtb", &L41::isEtb},
    {"gender", &L41::gender},
    {"residentialAddress", &L41::residentialAddress},
    {"residentialWard", &L41::residentialWard},
    {"residentialWardCode", &L41::residentialWardCode},
    {"residentialDistrict", &L41::residentialDistrict},
    {"residentialDistrictCode", &L41::residentialDistrictCode},
    {"residentialProvince", &L41::residentialProvince},
    {"residentialProvinceCode", &L41::residentialProvinceCode},
    {"currentAddress", &L41::currentAddress},
    {"currentWard", &L41::currentWard},
    {"currentWardCode", &L41::currentWardCode},
    {"currentDistrict", &L41::currentDistrict},
    {"currentDistrictCode", &L41::currentDistrictCode},
    {"currentProvince", &L41::currentProvince},
    {"currentProvinceCode", &L41::currentProvinceCode},
    {"uses", &L41::uses},
};

using L42 = LeadInfoResponseModel::Data;
// Page 4.2 string keys; secretQuestion and the truth values are handled separately because they
// carry defaults or may be absent.
const TextField<L42> kLead42Texts[] = {
    {"type", &L42::type},
    {"phone", &L42::phone},
    {"email", &L42::email},
    {"residentialAddress", &L42::residentialAddress},
    {"residentialWard", &L42::residentialWard},
    {"residentialWardCode", &L42::residentialWardCode},
    {"residentialDistrict", &L42::residentialDistrict},
    {"residentialDistrictCode", &L42::residentialDistrictCode},
    {"residentialProvince", &L42::residentialProvince},
    {"residentialProvinceCode", &L42::residentialProvinceCode},
    {"currentAddress", &L42::currentAddress},
    {"currentWard", &L42::currentWard},
    {"currentWardCode", &L42::currentWardCode},
    {"currentDistrict", &L42::currentDistrict},
    {"currentDistrictCode", &L42::currentDistrictCode},
    {"currentProvince", &L42::currentProvince},
    {"currentProvinceCode", &L42::currentProvinceCode},
    {"accountNumber", &L42::accountNumber},
    {"receiveCardBranchCode", &L42::receiveCardBranchCode},
    {"cardRegister", &L42::cardRegister},
    {"userNameRegisterIxo", &L42::userNameRegisterIxo},
    {"emailRegisterIxo", &L42::emailRegisterIxo},
    {"daoCode", &L42::daoCode},
    {"introducer", &L42::introducer},
    {"answerQuestion", &L42::answerQuestion},
    {"nameInCard", &L42::nameInCard},
    {"onlineFeeAmount", &L42::onlineFeeAmount},
    {"feeCurrency", &L42::feeCurrency},
    {"receiveCardBranchProvince", &L42::receiveCardBranchProvince},
    {"receiveCardBranchProvinceCode", &L42::receiveCardBranchProvinceCode},
    {"receiveCardBranchDistrict", &L42::receiveCardBranchDistrict},
    {"receiveCardBranchDistrictCode", &L42::receiveCardBranchDistrictCode},
    {"receiveCardBranchName", &L42::receiveCardBranchName},
    {"receiveCardBranchAddress", &L42::receiveCardBranchAddress},
};

using FD = FinishResponseModel::Data;
// These twenty-one keys are what toText packs into its data string. The data-level code, message
// and status are separate from the envelope keys of the same names.
const TextField<FD> kFinishTexts[] = {
    {"code", &FD::code},
    {"message", &FD::message},
    {"status", &FD::status},
    {"cif", &FD::cif},
    {"accountNumber", &FD::accountNumber},
    {"debitCardNumber", &FD::debitCardNumber},
    {"huxUserName", &FD::huxUserName},
    {"huxReason", &FD::huxReason},
    {"fee", &FD::fee},
    {"registerFATCAStatus", &FD::registerFATCAStatus},
    {"updateCifStatus", &FD::updateCifStatus},
    {"huxStatus", &FD::huxStatus},
    {"van", &FD::van},
    {"holdStatus", &FD::holdStatus},
    {"timeOfHolding", &FD::timeOfHolding},
    {"accountNumberTransactionId", &FD::accountNumberTransactionId},
    {"sessionId", &FD::sessionId},
    {"fullName", &FD::fullName},
    {"cardName", &FD::cardName},
    {"addressBranch", &FD::addressBranch},
    {"addressReceiveCard", &FD::addressReceiveCard},
};

}  // namespace

// ---- cards ----

DescriptionNew DescriptionNew::fromJson(const Json& json) {
  // content is read as a list of strings; the braces follow member order content, title.
  JsonReader r(json);
  return {r.textList("content"), r.text("title")};
}

Json DescriptionNew::toJson() const {
  Json j = Json::object();
  j["content"] = content;
  j["title"] = title;
  return j;
}

EKycCard EKycCard::fromJson(const Json& json) {
  JsonReader r(json);
  EKycCard c;
  // Read before the try block, so a fault in descriptionNew leaves this function and fails the
  // whole answer instead of just this card.
  c.descriptionNew = r.list<DescriptionNew>("descriptionNew");
  // Reading stops at the first ReadError. For example, a numeric urlImg keeps cardType and title,
  // but description, gift and linkGift stay at their defaults.
  try {
    c.cardType = r.text("cardType");
    c.title = r.text("title");
    r.checkText("subTitle");
    c.urlImg = r.text("urlImg");
    c.description = r.array("description");
    // These four keys and subTitle are only type-checked; a wrong type there also ends the card,
    // even though nothing from them is stored.
    r.checkTexts("subTitleNewCard", "descriptionInfoCard", "subTitleInfoCard", "instructionLink");
    c.gift = r.text("gift");
    c.linkGift = r.text("link_gift");
  } catch (const ReadError&) {
    // The card keeps what was read before the faulty key.
  }
  return c;
}

// Writes only the stored members, so checked-only keys such as subTitle are missing from the
// output.
Json EKycCard::toJson() const {
  Json j = Json::object();
  j["descriptionNew"] = writeList(descriptionNew);
  j["cardType"] = cardType;
  j["title"] = title;
  j["urlImg"] = urlImg;
  j["description"] = description;
  j["gift"] = gift;
  j["link_gift"] = linkGift;
  return j;
}

CardInfoResponseModel::Data CardInfoResponseModel::Data::fromJson(const Json& json) {
  JsonReader r(json);
  return {r.list<EKycCard>("cards")};
}

Json CardInfoResponseModel::Data::toJson() const {
  Json j = Json::object();
  j["cards"] = writeList(lstCard);
  return j;
}

// Envelope-then-data read; r.object gives a reader over the nested data object, and its json()
// feeds Data::fromJson.
CardInfoResponseModel CardInfoResponseModel::fromJson(const Json& json) {
  JsonReader r(json);
  CardInfoResponseModel m;
  m.readEnvelope(r);
  m.data = Data::fromJson(r.object("data").json());
  return m;
}

Json CardInfoResponseModel::toJson() const {
  Json j = Json::object();
  writeEnvelope(j);
  j["data"] = data.toJson();
  return j;
}

// ---- sales agent ----

DAOResponseModel::Data DAOResponseModel::Data::fromJson(const Json& json) {
  // Only name is kept; id is checked as an integer and the eight other keys as strings, then all
  // are dropped.
  JsonReader r(json);
  Data d;
  d.name = r.text("name");
  r.checkInteger("id");
  r.checkTexts("area", "deliveryPoint", "deptLevel", "deptParent", "misId", "HHCompany", "HHBName",
               "LDCoCode");
  return d;
}

Json DAOResponseModel::Data::toJson() const {
  Json j = Json::object();
  j["name"] = name;
  return j;
}

DAOResponseModel DAOResponseModel::fromJson(const Json& json) {
  JsonReader r(json);
  DAOResponseModel m;
  m.readEnvelope(r);
  m.data = Data::fromJson(r.object("data").json());
  return m;
}

Json DAOResponseModel::toJson() const {
  Json j = Json::object();
  writeEnvelope(j);
  j["data"] = data.toJson();
  return j;
}

// ---- lead data ----

LeadInfoResponseModel41::Data LeadInfoResponseModel41::Data::fromJson(const Json& json) {
  JsonReader r(json);
  Data d;
  readTexts(r, d, kLead41Texts);
  // A missing isUseCurAddress counts as true here, matching this Data's default; the 4.2 reader
  // falls back to false instead.
  d.isUseCurAddress = r.truth("isUseCurAddress", true);
  // id, the fifteen strings and isUSCitizen are checked for type and dropped.
  r.checkInteger("id");
  r.checkTexts("lastStepName", "type", "channel", "daoSale", "t24FullName", "status", "phone", "pid",
               "email", "dob", "fullName", "createdDate", "updatedDate", "pidIssueDate",
               "pidIssueLoc");
  r.checkTruth("isUSCitizen");
  return d;
}

// The output carries the seventeen table keys plus isUseCurAddress; checked-only keys are not
// written.
Json LeadInfoResponseModel41::Data::toJson() const {
  Json j = Json::object();
  writeTexts(j, *this, kLead41Texts);
  j["isUseCurAddress"] = isUseCurAddress;
  return j;
}

LeadInfoResponseModel41 LeadInfoResponseModel41::fromJson(const Json& json) {
  JsonReader r(json);
  LeadInfoResponseModel41 m;
  m.readEnvelope(r);
  m.data = Data::fromJson(r.object("data").json());
  return m;
}

Json LeadInfoResponseModel41::toJson() const {
  Json j = Json::object();
  writeEnvelope(j);
  j["data"] = data.toJson();
  return j;
}

LeadInfoResponseModel::Data LeadInfoResponseModel::Data::fromJson(const Json& json) {
  JsonReader r(json);
  Data d;
  readTexts(r, d, kLead42Texts);
  // A missing secretQuestion becomes "SQM", the same as the member default.
  d.secretQuestion = r.textOr("secretQuestion", "SQM");
  // optionalTruth leaves the optional empty when the key is absent; toJson then omits the key, so
  // an absent value survives a round trip.
  d.isRegisterCard = r.optionalTruth("isRegisterCard");
  // Truth defaults differ per key: isReceiveAtHome falls back to true, while isQRAUserNamelExist
  // and isUseCurAddress fall back to false.
  d.isReceiveAtHome = r.truth("isReceiveAtHome", true);
  d.isRegisterCardVirtual = r.optionalTruth("isRegisterCardVirtual");
  d.isQRAUserNamelExist = r.truth("isQRAUserNamelExist", false);
  d.isUseCurAddress = r.truth("isUseCurAddress", false);
  // Checked as strings and dropped, including the receiveAtHome keys, so a model rebuilt from
  // toJson lacks them.
  r.checkTexts("id", "lastStepName", "lastStepCode", "isEtb", "status", "kycStatus",
               "kycStatusCreateDate", "kss1Status", "kss2Status", "pid", "dob", "gender",
               "fullName", "createdDate", "updatedDate", "caStatus", "alCode",
               "receiveAtHomeProvince", "receiveAtHomeProvinceCode", "receiveAtHomeDistrict",
               "receiveAtHomeDistrictCode", "receiveAtHomeWards", "receiveAtHomeWardsCode",
               "receiveAtHomeDetail", "isQRAEmailExist", "uses", "companyCif", "pidIssueDate",
               "pidIssueLoc");
  r.checkTruth("isCanRegisterCardVirtual");
  return d;
}

Json LeadInfoResponseModel::Data::toJson() const {
  Json j = Json::object();
  writeTexts(j, *this, kLead42Texts);
  j["secretQuestion"] = secretQuestion;
  // An empty optional writes no key at all, rather than null or false.
  if (isRegisterCard) j["isRegisterCard"] = *isRegisterCard;
  j["isReceiveAtHome"] = isReceiveAtHome;
  if (isRegisterCardVirtual) j["isRegisterCardVirtual"] = *isRegisterCardVirtual;
  j["isQRAUserNamelExist"] = isQRAUserNamelExist;
  j["isUseCurAddress"] = isUseCurAddress;
  return j;
}

LeadInfoResponseModel LeadInfoResponseModel::fromJson(const Json& json) {
  JsonReader r(json);
  LeadInfoResponseModel m;
  m.readEnvelope(r);
  m.data = Data::fromJson(r.object("data").json());
  return m;
}

Json LeadInfoResponseModel::toJson() const {
  Json j = Json::object();
  writeEnvelope(j);
  j["data"] = data.toJson();
  return j;
}

// ---- province tree ----

WardsInfos WardsInfos::fromJson(const Json& json) {
  // The braces follow member order wardName, wardCode, wardType, wardId; all four are strings.
  JsonReader r(json);
  return {r.text("wardName"), r.text("wardCode"), r.text("wardType"), r.text("wardId")};
}

Json WardsInfos::toJson() const {
  Json j = Json::object();
  j["wardName"] = wardName;
  j["wardCode"] = wardCode;
  j["wardType"] = wardType;
  j["wardId"] = wardId;
  return j;
}

BranchInfos BranchInfos::fromJson(const Json& json) {
  JsonReader r(json);
  return {r.text("branchName"), r.text("branchCode"), r.text("branchType"), r.text("branchAddress")};
}

Json BranchInfos::toJson() const {
  Json j = Json::object();
  j["branchName"] = branchName;
  j["branchCode"] = branchCode;
  j["branchType"] = branchType;
  j["branchAddress"] = branchAddress;
  return j;
}

DistrictsInfos DistrictsInfos::fromJson(const Json& json) {
  JsonReader r(json);
  // Each district carries its own ward and branch lists, read in the same order as the members.
  return {r.text("districtName"), r.text("districtCode"), r.text("districtType"),
          r.list<WardsInfos>("wardsInfos"), r.list<BranchInfos>("branchInfos")};
}

Json DistrictsInfos::toJson() const {
  Json j = Json::object();
  j["districtName"] = districtName;
  j["districtCode"] = districtCode;
  j["districtType"] = districtType;
  j["wardsInfos"] = writeList(wardsInfos);
  j["branchInfos"] = writeList(branchInfos);
  return j;
}

ProvinceInfos ProvinceInfos::fromJson(const Json& json) {
  JsonReader r(json);
  // Provinces nest districts, which nest wards; branches appear at both the province and the
  // district level.
  return {r.text("provinceName"), r.text("provinceCode"), r.text("provinceType"),
          r.list<DistrictsInfos>("districtsInfos"), r.list<BranchInfos>("branchInfos")};
}

Json ProvinceInfos::toJson() const {
  Json j = Json::object();
  j["provinceName"] = provinceName;
  j["provinceCode"] = provinceCode;
  j["provinceType"] = provinceType;
  j["districtsInfos"] = writeList(districtsInfos);
  j["branchInfos"] = writeList(branchInfos);
  return j;
}

ProvinceResponseModel::Data ProvinceResponseModel::Data::fromJson(const Json& json) {
  JsonReader r(json);
  return {r.list<ProvinceInfos>("provinceInfos")};
}

Json ProvinceResponseModel::Data::toJson() const {
  Json j = Json::object();
  j["provinceInfos"] = writeList(provinceInfos);
  return j;
}

// No readEnvelope here: this model does not derive from BaseResponseModel, so only three envelope
// keys are read and path and requestId are ignored.
ProvinceResponseModel ProvinceResponseModel::fromJson(const Json& json) {
  JsonReader r(json);
  ProvinceResponseModel m;
  m.status = r.text("status");
  m.code = r.text("code");
  m.message = r.text("message");
  m.data = Data::fromJson(r.object("data").json());
  return m;
}

Json ProvinceResponseModel::toJson() const {
  Json j = Json::object();
  j["status"] = status;
  j["code"] = code;
  j["message"] = message;
  j["data"] = data.toJson();
  return j;
}

// ---- final OTP ----

FinishResponseModel::Data FinishResponseModel::Data::fromJson(const Json& json) {
  JsonReader r(json);
  Data d;
  readTexts(r, d, kFinishTexts);
  return d;
}

Json FinishResponseModel::Data::toJson() const {
  Json j = Json::object();
  writeTexts(j, *this, kFinishTexts);
  return j;
}

FinishResponseModel FinishResponseModel::fromJson(const Json& json) {
  JsonReader r(json);
  FinishResponseModel m;
  m.readEnvelope(r);
  // Overwrites the path that readEnvelope just set, reading it again as required, so an answer
  // without path fails instead of yielding an empty string.
  m.path = r.requiredText("path");
  m.data = Data::fromJson(r.object("data").json());
  return m;
}

Json FinishResponseModel::toJson() const {
  Json j = Json::object();
  writeEnvelope(j);
  j["data"] = data.toJson();
  return j;
}

// Builds the same envelope as toJson, but data is encoded first, so it appears as a quoted string
// holding escaped JSON rather than as a nested object.
std::string FinishResponseModel::toText() const {
  Json j = Json::object();
  writeEnvelope(j);
  j["data"] = dumpCompact(data.toJson());
  return dumpCompact(j);
}

}  // namespace ekyc::api
