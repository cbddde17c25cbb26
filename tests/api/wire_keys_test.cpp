// Wire keys of every answer record, checked against literal answers written
// from the service's documented keys.  Each literal carries every key a
// record reads; each text holds its own key name, so a value that lands in the
// wrong field shows, and a misspelt key in a record leaves its field empty.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "api/models/json_reader.h"
#include "api/models/response/capture_response_models.h"
#include "api/models/response/step_four_response_models.h"
#include "api/models/response/step_one_response_models.h"
#include "api/models/response/step_two_response_models.h"

namespace ekyc::api {
namespace {

// #member turns the member name into a text, so EXPECT_KEPT(m, status) checks that m.status equals
// "status"; this works because each literal gives each kept text its own key name. Where the key
// and member names differ (link_gift, data.message) the checks use EXPECT_EQ.
#define EXPECT_KEPT(record, member) EXPECT_EQ((record).member, #member)

// ---- one literal answer per record ----

const char* const kBase = R"({"status":"status","code":"code","message":"message","path":"path","requestId":"requestId"})";

// Carries no path or requestId, since the register answer reads only status, code, message and
// data; showData is true, the opposite of its default.
const char* const kStepOne = R"({"status":"status","code":"code","message":"message","data":{
  "jwt":"jwt","sessionToConfirmed":"sessionToConfirmed","phoneInput":"phoneInput","phoneDB":"phoneDB",
  "phoneT24":"phoneT24","lastStep":"lastStep","type":"type","showData":true}})";

// The integer id 41 is distinct from every other number in these literals, so a misplaced id
// shows.
const char* const kConfirmOtp = R"({"status":"status","code":"code","message":"message","path":"path",
  "requestId":"requestId","data":{"id":41,"jwt":"jwt","sessionToConfirmed":"sessionToConfirmed",
  "phoneInput":"phoneInput","phoneDB":"phoneDB","phoneT24":"phoneT24","lastStep":"lastStep","type":"type",
  "showData":true}})";

// Builds one item per class vip3 to vip15, e.g. vip7 holds account "account7" and vatAmount 7.5,
// so an item landing in the wrong class is caught by its account and amount.
std::string searchAnswer() {
  std::string data;
  for (int n = 3; n <= 15; ++n) {
    const std::string k = std::to_string(n);
    // A comma goes before every class but the first, so the data object stays valid JSON.
    data += (n > 3 ? "," : "") + std::string("\"vip") + k + R"(":[{"account":"account)" + k +
            R"(","onlineFeeAmount":"onlineFeeAmount","offlineFeeAmount":"offlineFeeAmount",)"
            R"("feeCurrency":"feeCurrency","vatAmount":)" + k + R"(.5,"vipCode":"vipCode"}])";
  }
  // The full envelope is included because the search record requires all of it.
  return R"({"status":"status","code":"code","message":"message","path":"path","requestId":"requestId","data":{)" +
         data + "}}";
}

// id 42 differs from the other records' ids, so a value taken from the wrong literal shows.
const char* const kSelect = R"({"status":"status","code":"code","message":"message","path":"path",
  "requestId":"requestId","data":{"id":42,"accountNumber":"accountNumber","status":"status",
  "createdDate":"createdDate","updatedDate":"updatedDate","alCode":"alCode"}})";

// The unselect record reads the same envelope keys as the base record.
const char* const kUnselect = kBase;

// Kept texts carry their own names; data.message differs from the envelope's "message" to show
// which one a field came from; checked-only keys carry empty texts and code 0, values of their
// required types.
const char* const kFront = R"({"status":"status","code":"code","message":"message","path":"path",
  "requestId":"requestId","data":{"pid":"pid","name":"name","dob":"dob","doe":"doe","address":"address",
  "message":"data.message","code":0,"croppedImage":"","home":"","nationality":"","phone":"","requestId":"",
  "residentialDistrict":"","residentialDistrictCode":"","residentialProvince":"","residentialProvinceCode":"",
  "residentialStreet":"","residentialWard":"","residentialWardCode":"","sessionId":"","sex":"","type":"",
  "typeNew":""}})";

const char* const kBack = R"({"status":"status","code":"code","message":"message","path":"path",
  "requestId":"requestId","data":{"issueDate":"issueDate","issueLoc":"issueLoc","type":"type"}})";

// Liveness data keys are only checked, so their empty texts need only be texts.
const char* const kLiveness = R"({"status":"status","code":"code","message":"message","path":"path",
  "requestId":"requestId","data":{"issueDate":"","issueLoc":""}})";

// "title.new" tells the descriptionNew title apart from the card title, and link_gift is read into
// linkGift.
const char* const kCards = R"({"status":"status","code":"code","message":"message","path":"path",
  "requestId":"requestId","data":{"cards":[{"descriptionNew":[{"content":["content"],"title":"title.new"}],
  "cardType":"cardType","title":"title","subTitle":"","urlImg":"urlImg","description":["description"],
  "subTitleNewCard":"","descriptionInfoCard":"","subTitleInfoCard":"","instructionLink":"","gift":"gift",
  "link_gift":"link_gift"}]}})";

// Only name is kept; id must be an integer and the other keys texts.
const char* const kDao = R"({"status":"status","code":"code","message":"message","path":"path",
  "requestId":"requestId","data":{"name":"name","id":7,"area":"","deliveryPoint":"","deptLevel":"",
  "deptParent":"","misId":"","HHCompany":"","HHBName":"","LDCoCode":""}})";

// isUseCurAddress is false, the opposite of its default true; id is an integer here, unlike in the
// 4.2 record.
const char* const kLead41 = R"({"status":"status","code":"code","message":"message","path":"path",
  "requestId":"requestId","data":{"isEtb":"isEtb","gender":"gender","residentialAddress":"residentialAddress",
  "residentialWard":"residentialWard","residentialWardCode":"residentialWardCode",
  "residentialDistrict":"residentialDistrict","residentialDistrictCode":"residentialDistrictCode",
  "residentialProvince":"residentialProvince","residentialProvinceCode":"residentialProvinceCode",
  "currentAddress":"currentAddress","currentWard":"currentWard","currentWardCode":"currentWardCode",
  "currentDistrict":"currentDistrict","currentDistrictCode":"currentDistrictCode",
  "currentProvince":"currentProvince","currentProvinceCode":"currentProvinceCode","uses":"uses",
  "isUseCurAddress":false,"id":9,"lastStepName":"","type":"","channel":"","daoSale":"","t24FullName":"",
  "status":"","phone":"","pid":"","email":"","dob":"","fullName":"","createdDate":"","updatedDate":"",
  "pidIssueDate":"","pidIssueLoc":"","isUSCitizen":false}})";

// Every truth value is the opposite of its default, and id is a text, which the 4.2 record
// requires.
const char* const kLead42 = R"({"status":"status","code":"code","message":"message","path":"path",
  "requestId":"requestId","data":{"type":"type","phone":"phone","email":"email",
  "residentialAddress":"residentialAddress","residentialWard":"residentialWard",
  "residentialWardCode":"residentialWardCode","residentialDistrict":"residentialDistrict",
  "residentialDistrictCode":"residentialDistrictCode","residentialProvince":"residentialProvince",
  "residentialProvinceCode":"residentialProvinceCode","currentAddress":"currentAddress",
  "currentWard":"currentWard","currentWardCode":"currentWardCode","currentDistrict":"currentDistrict",
  "currentDistrictCode":"currentDistrictCode","currentProvince":"currentProvince",
  "currentProvinceCode":"currentProvinceCode","accountNumber":"accountNumber",
  "receiveCardBranchCode":"receiveCardBranchCode","cardRegister":"cardRegister",
  "userNameRegisterIxo":"userNameRegisterIxo","emailRegisterIxo":"emailRegisterIxo","daoCode":"daoCode",
  "introducer":"introducer","answerQuestion":"answerQuestion","nameInCard":"nameInCard",
  "onlineFeeAmount":"onlineFeeAmount","feeCurrency":"feeCurrency",
  "receiveCardBranchProvince":"receiveCardBranchProvince",
  "receiveCardBranchProvinceCode":"receiveCardBranchProvinceCode",
  "receiveCardBranchDistrict":"receiveCardBranchDistrict",
  "receiveCardBranchDistrictCode":"receiveCardBranchDistrictCode",
  "receiveCardBranchName":"receiveCardBranchName","receiveCardBranchAddress":"receiveCardBranchAddress",
  "secretQuestion":"secretQuestion","isRegisterCard":true,"isReceiveAtHome":false,
  "isRegisterCardVirtual":false,"isQRAUserNamelExist":true,"isUseCurAddress":true,
  "id":"","lastStepName":"","lastStepCode":"","isEtb":"","status":"","kycStatus":"","kycStatusCreateDate":"",
  "kss1Status":"","kss2Status":"","pid":"","dob":"","gender":"","fullName":"","createdDate":"",
  "updatedDate":"","caStatus":"","alCode":"","receiveAtHomeProvince":"","receiveAtHomeProvinceCode":"",
  "receiveAtHomeDistrict":"","receiveAtHomeDistrictCode":"","receiveAtHomeWards":"",
  "receiveAtHomeWardsCode":"","receiveAtHomeDetail":"","isQRAEmailExist":"","uses":"","companyCif":"",
  "pidIssueDate":"","pidIssueLoc":"","isCanRegisterCardVirtual":false}})";

// No path or requestId, since the province answer reads without them; district branches carry a
// "d." prefix to tell them from province branches.
const char* const kProvinces = R"({"status":"status","code":"code","message":"message","data":{"provinceInfos":[
  {"provinceName":"provinceName","provinceCode":"provinceCode","provinceType":"provinceType",
   "districtsInfos":[{"districtName":"districtName","districtCode":"districtCode","districtType":"districtType",
     "wardsInfos":[{"wardName":"wardName","wardCode":"wardCode","wardType":"wardType","wardId":"wardId"}],
     "branchInfos":[{"branchName":"d.branchName","branchCode":"d.branchCode","branchType":"d.branchType",
                     "branchAddress":"d.branchAddress"}]}],
   "branchInfos":[{"branchName":"branchName","branchCode":"branchCode","branchType":"branchType",
                   "branchAddress":"branchAddress"}]}]}})";

// The data-level code, message and status carry a "data." prefix so they cannot be confused with
// the envelope's.
const char* const kFinish = R"({"status":"status","code":"code","message":"message","path":"path",
  "requestId":"requestId","data":{"code":"data.code","message":"data.message","status":"data.status","cif":"cif",
  "accountNumber":"accountNumber","debitCardNumber":"debitCardNumber","huxUserName":"huxUserName",
  "huxReason":"huxReason","fee":"fee","registerFATCAStatus":"registerFATCAStatus",
  "updateCifStatus":"updateCifStatus","huxStatus":"huxStatus","van":"van","holdStatus":"holdStatus",
  "timeOfHolding":"timeOfHolding","accountNumberTransactionId":"accountNumberTransactionId",
  "sessionId":"sessionId","fullName":"fullName","cardName":"cardName","addressBranch":"addressBranch",
  "addressReceiveCard":"addressReceiveCard"}})";

// Works for any record with the five envelope members, checking each against its own key name.
template <typename Envelope>
void expectEnvelope(const Envelope& m) {
  EXPECT_KEPT(m, status);
  EXPECT_KEPT(m, code);
  EXPECT_KEPT(m, message);
  EXPECT_KEPT(m, path);
  EXPECT_KEPT(m, requestId);
}

TEST(WireKeys, EveryKeptValueComesFromItsOwnKey) {
  // These three records keep only the envelope.
  expectEnvelope(readRecord<BaseResponseModel>(kBase));
  expectEnvelope(readRecord<StepTwoUnSelectSpecialAccountResponseModal>(kUnselect));
  expectEnvelope(readRecord<CaptureLivenessResponseModel>(kLiveness));

  const auto one = readRecord<StepOneResponseModel>(kStepOne);
  EXPECT_KEPT(one, status);
  EXPECT_KEPT(one, code);
  EXPECT_KEPT(one, message);
  EXPECT_KEPT(one.data, jwt);
  EXPECT_KEPT(one.data, sessionToConfirmed);
  EXPECT_KEPT(one.data, phoneInput);
  EXPECT_KEPT(one.data, phoneDB);
  EXPECT_KEPT(one.data, phoneT24);
  EXPECT_KEPT(one.data, lastStep);
  EXPECT_KEPT(one.data, type);
  // A truth value cannot equal its name, so showData is checked for the non-default true.
  EXPECT_TRUE(one.data.showData);

  const auto otp = readRecord<StepOneConfirmOTPResponseModel>(kConfirmOtp);
  expectEnvelope(otp);
  EXPECT_EQ(otp.data.id, 41);
  EXPECT_KEPT(otp.data, jwt);
  EXPECT_KEPT(otp.data, sessionToConfirmed);
  EXPECT_KEPT(otp.data, phoneInput);
  EXPECT_KEPT(otp.data, phoneDB);
  EXPECT_KEPT(otp.data, phoneT24);
  EXPECT_KEPT(otp.data, lastStep);
  EXPECT_KEPT(otp.data, type);
  EXPECT_TRUE(otp.data.showData);

  const auto search = readRecord<SearchSpecialAccountResponseModel>(searchAnswer());
  expectEnvelope(search);
  for (int n = 3; n <= 15; ++n) {
    // Tags every failure inside this iteration with its class.
    SCOPED_TRACE("vip" + std::to_string(n));
    // An ASSERT here stops the whole test, so [0] is only reached when the list holds exactly one
    // item.
    ASSERT_EQ(search.data.vip(n).size(), 1u);
    const DataItem& item = search.data.vip(n)[0];
    EXPECT_EQ(item.account, "account" + std::to_string(n));
    EXPECT_KEPT(item, onlineFeeAmount);
    EXPECT_KEPT(item, offlineFeeAmount);
    EXPECT_KEPT(item, feeCurrency);
    // Matches the k.5 written by searchAnswer, e.g. 7.5 for vip7.
    EXPECT_DOUBLE_EQ(item.vatAmount, n + 0.5);
    EXPECT_KEPT(item, vipCode);
  }

  const auto select = readRecord<SelectAccountResponseModel>(kSelect);
  expectEnvelope(select);
  EXPECT_EQ(select.data.id, 42);
  EXPECT_KEPT(select.data, accountNumber);
  EXPECT_KEPT(select.data, status);
  EXPECT_KEPT(select.data, createdDate);
  EXPECT_KEPT(select.data, updatedDate);
  EXPECT_KEPT(select.data, alCode);

  const auto front = readRecord<CaptureFrontResponseModel>(kFront);
  expectEnvelope(front);
  EXPECT_KEPT(front.data, pid);
  EXPECT_KEPT(front.data, name);
  EXPECT_KEPT(front.data, dob);
  EXPECT_KEPT(front.data, doe);
  EXPECT_KEPT(front.data, address);
  // The literal gives "data.message", not the member name, so a copy of the envelope's message
  // would fail here.
  EXPECT_EQ(front.data.message, "data.message");

  const auto back = readRecord<CaptureBackResponseModel>(kBack);
  expectEnvelope(back);
  EXPECT_KEPT(back.data, issueDate);
  EXPECT_KEPT(back.data, issueLoc);
  EXPECT_KEPT(back.data, type);

  const auto cards = readRecord<CardInfoResponseModel>(kCards);
  expectEnvelope(cards);
  ASSERT_EQ(cards.data.lstCard.size(), 1u);
  const EKycCard& card = cards.data.lstCard[0];
  ASSERT_EQ(card.descriptionNew.size(), 1u);
  EXPECT_EQ(card.descriptionNew[0].content, std::vector<std::string>{"content"});
  EXPECT_EQ(card.descriptionNew[0].title, "title.new");
  EXPECT_KEPT(card, cardType);
  EXPECT_KEPT(card, title);
  EXPECT_KEPT(card, urlImg);
  // description is kept as raw JSON and compared through its dump.
  EXPECT_EQ(card.description.dump(), R"(["description"])");
  EXPECT_KEPT(card, gift);
  // The member is linkGift but the key is link_gift.
  EXPECT_EQ(card.linkGift, "link_gift");

  const auto dao = readRecord<DAOResponseModel>(kDao);
  expectEnvelope(dao);
  EXPECT_KEPT(dao.data, name);

  const auto lead41 = readRecord<LeadInfoResponseModel41>(kLead41);
  expectEnvelope(lead41);
  const auto& l1 = lead41.data;
  EXPECT_KEPT(l1, isEtb);
  EXPECT_KEPT(l1, gender);
  EXPECT_KEPT(l1, residentialAddress);
  EXPECT_KEPT(l1, residentialWard);
  EXPECT_KEPT(l1, residentialWardCode);
  EXPECT_KEPT(l1, residentialDistrict);
  EXPECT_KEPT(l1, residentialDistrictCode);
  EXPECT_KEPT(l1, residentialProvince);
  EXPECT_KEPT(l1, residentialProvinceCode);
  EXPECT_KEPT(l1, currentAddress);
  EXPECT_KEPT(l1, currentWard);
  EXPECT_KEPT(l1, currentWardCode);
  EXPECT_KEPT(l1, currentDistrict);
  EXPECT_KEPT(l1, currentDistrictCode);
  EXPECT_KEPT(l1, currentProvince);
  EXPECT_KEPT(l1, currentProvinceCode);
  EXPECT_KEPT(l1, uses);
  EXPECT_FALSE(l1.isUseCurAddress);  // true when absent

  const auto lead42 = readRecord<LeadInfoResponseModel>(kLead42);
  expectEnvelope(lead42);
  const auto& l2 = lead42.data;
  EXPECT_KEPT(l2, type);
  EXPECT_KEPT(l2, phone);
  EXPECT_KEPT(l2, email);
  EXPECT_KEPT(l2, residentialAddress);
  EXPECT_KEPT(l2, residentialWard);
  EXPECT_KEPT(l2, residentialWardCode);
  EXPECT_KEPT(l2, residentialDistrict);
  EXPECT_KEPT(l2, residentialDistrictCode);
  EXPECT_KEPT(l2, residentialProvince);
  EXPECT_KEPT(l2, residentialProvinceCode);
  EXPECT_KEPT(l2, currentAddress);
  EXPECT_KEPT(l2, currentWard);
  EXPECT_KEPT(l2, currentWardCode);
  EXPECT_KEPT(l2, currentDistrict);
  EXPECT_KEPT(l2, currentDistrictCode);
  EXPECT_KEPT(l2, currentProvince);
  EXPECT_KEPT(l2, currentProvinceCode);
  EXPECT_KEPT(l2, accountNumber);
  EXPECT_KEPT(l2, receiveCardBranchCode);
  EXPECT_KEPT(l2, cardRegister);
  EXPECT_KEPT(l2, userNameRegisterIxo);
  EXPECT_KEPT(l2, emailRegisterIxo);
  EXPECT_KEPT(l2, daoCode);
  EXPECT_KEPT(l2, introducer);
  EXPECT_KEPT(l2, answerQuestion);
  EXPECT_KEPT(l2, nameInCard);
  EXPECT_KEPT(l2, onlineFeeAmount);
  EXPECT_KEPT(l2, feeCurrency);
  EXPECT_KEPT(l2, receiveCardBranchProvince);
  EXPECT_KEPT(l2, receiveCardBranchProvinceCode);
  EXPECT_KEPT(l2, receiveCardBranchDistrict);
  EXPECT_KEPT(l2, receiveCardBranchDistrictCode);
  EXPECT_KEPT(l2, receiveCardBranchName);
  EXPECT_KEPT(l2, receiveCardBranchAddress);
  EXPECT_KEPT(l2, secretQuestion);
  // Each truth value is the opposite of its default when absent.
  EXPECT_EQ(l2.isRegisterCard, std::optional<bool>(true));
  // Each of these must hold the literal's value, the opposite of its default when absent.
  EXPECT_FALSE(l2.isReceiveAtHome);
  EXPECT_EQ(l2.isRegisterCardVirtual, std::optional<bool>(false));
  EXPECT_TRUE(l2.isQRAUserNamelExist);
  EXPECT_TRUE(l2.isUseCurAddress);

  const auto provinces = readRecord<ProvinceResponseModel>(kProvinces);
  EXPECT_KEPT(provinces, status);
  EXPECT_KEPT(provinces, code);
  EXPECT_KEPT(provinces, message);
  ASSERT_EQ(provinces.data.provinceInfos.size(), 1u);
  const ProvinceInfos& p = provinces.data.provinceInfos[0];
  EXPECT_KEPT(p, provinceName);
  EXPECT_KEPT(p, provinceCode);
  EXPECT_KEPT(p, provinceType);
  ASSERT_EQ(p.branchInfos.size(), 1u);
  EXPECT_KEPT(p.branchInfos[0], branchName);
  EXPECT_KEPT(p.branchInfos[0], branchCode);
  EXPECT_KEPT(p.branchInfos[0], branchType);
  EXPECT_KEPT(p.branchInfos[0], branchAddress);
  ASSERT_EQ(p.districtsInfos.size(), 1u);
  const DistrictsInfos& d = p.districtsInfos[0];
  EXPECT_KEPT(d, districtName);
  EXPECT_KEPT(d, districtCode);
  EXPECT_KEPT(d, districtType);
  ASSERT_EQ(d.wardsInfos.size(), 1u);
  EXPECT_KEPT(d.wardsInfos[0], wardName);
  EXPECT_KEPT(d.wardsInfos[0], wardCode);
  EXPECT_KEPT(d.wardsInfos[0], wardType);
  EXPECT_KEPT(d.wardsInfos[0], wardId);
  ASSERT_EQ(d.branchInfos.size(), 1u);
  // The "d." prefix proves the district's branches are read from the district, not the province.
  EXPECT_EQ(d.branchInfos[0].branchName, "d.branchName");
  EXPECT_EQ(d.branchInfos[0].branchAddress, "d.branchAddress");

  const auto finish = readRecord<FinishResponseModel>(kFinish);
  expectEnvelope(finish);
  const auto& f = finish.data;
  // These must hold the data-level values, not the envelope's.
  EXPECT_EQ(f.code, "data.code");
  EXPECT_EQ(f.message, "data.message");
  EXPECT_EQ(f.status, "data.status");
  EXPECT_KEPT(f, cif);
  EXPECT_KEPT(f, accountNumber);
  EXPECT_KEPT(f, debitCardNumber);
  EXPECT_KEPT(f, huxUserName);
  EXPECT_KEPT(f, huxReason);
  EXPECT_KEPT(f, fee);
  EXPECT_KEPT(f, registerFATCAStatus);
  EXPECT_KEPT(f, updateCifStatus);
  EXPECT_KEPT(f, huxStatus);
  EXPECT_KEPT(f, van);
  EXPECT_KEPT(f, holdStatus);
  EXPECT_KEPT(f, timeOfHolding);
  EXPECT_KEPT(f, accountNumberTransactionId);
  EXPECT_KEPT(f, sessionId);
  EXPECT_KEPT(f, fullName);
  EXPECT_KEPT(f, cardName);
  EXPECT_KEPT(f, addressBranch);
  EXPECT_KEPT(f, addressReceiveCard);
}

// ---- every key, kept or only checked, is looked at ----

// Reads an answer; what it returns changes when a value the record keeps changes.
using Reader = std::function<std::string(std::string_view)>;

// Returns an empty string whatever was read, so for these records a change is noticed only when
// reading throws ReadError.
template <typename T>
Reader reads() {
  return [](std::string_view bytes) {
    (void)readRecord<T>(bytes);
    // Constant result: only a thrown ReadError can differ from the intact reading.
    return std::string();
  };
}

// Pointers to every member of every object (and every item of a list of
// texts) below root, except what lies inside a skipped key.
void collectMembers(const Json& node, const Json::json_pointer& at, std::vector<Json::json_pointer>& out,
                    const std::string& skip) {
  // Every member of an object gets a pointer, including the skipped key itself; only its content
  // is not descended into.
  if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      const auto child = at / it.key();
      out.push_back(child);
      if (it.key() != skip) collectMembers(it.value(), child, out, skip);
    }
  } else if (node.is_array()) {
    for (std::size_t i = 0; i < node.size(); ++i) {
      // String items of a list get their own pointer, e.g.
      // /data/cards/0/descriptionNew/0/content/0; object items are only descended into.
      if (node[i].is_string()) out.push_back(at / i);
      collectMembers(node[i], at / i, out, skip);
    }
  }
}

// A value of another JSON type: texts become numbers, everything else a text.
Json wrongType(const Json& v) { return v.is_string() ? Json(7) : Json("7"); }

// Each collected member is given a wrong type, one at a time; a record that looks at that key
// either refuses the answer or returns a different kept value, while a key it never reads changes
// nothing.
TEST(WireKeys, EveryKeyOfEveryRecordIsRead) {
  const struct {
    const char* record;
    std::string literal;
    Reader read;
    std::string skip;  // a key whose content is kept as it is
  } cases[] = {
      {"BaseResponseModel", kBase, reads<BaseResponseModel>(), ""},
      {"StepOneResponseModel", kStepOne, reads<StepOneResponseModel>(), ""},
      {"StepOneConfirmOTPResponseModel", kConfirmOtp, reads<StepOneConfirmOTPResponseModel>(), ""},
      {"SearchSpecialAccountResponseModel", searchAnswer(), reads<SearchSpecialAccountResponseModel>(), ""},
      {"SelectAccountResponseModel", kSelect, reads<SelectAccountResponseModel>(), ""},
      {"StepTwoUnSelectSpecialAccountResponseModal", kUnselect, reads<StepTwoUnSelectSpecialAccountResponseModal>(),
       ""},
      {"CaptureFrontResponseModel", kFront, reads<CaptureFrontResponseModel>(), ""},
      {"CaptureBackResponseModel", kBack, reads<CaptureBackResponseModel>(), ""},
      {"CaptureLivenessResponseModel", kLiveness, reads<CaptureLivenessResponseModel>(), ""},
      // A wrong type after "descriptionNew" ends the card's reading without
      // failing the answer: the last kept key then stays empty.
      {"CardInfoResponseModel", kCards,
       [](std::string_view bytes) { return readRecord<CardInfoResponseModel>(bytes).data.lstCard.at(0).linkGift; },
       "description"},
      {"DAOResponseModel", kDao, reads<DAOResponseModel>(), ""},
      {"LeadInfoResponseModel41", kLead41, reads<LeadInfoResponseModel41>(), ""},
      {"LeadInfoResponseModel", kLead42, reads<LeadInfoResponseModel>(), ""},
      {"ProvinceResponseModel", kProvinces, reads<ProvinceResponseModel>(), ""},
      {"FinishResponseModel", kFinish, reads<FinishResponseModel>(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    // The literal must itself parse, otherwise the case stops here with a ReadError.
    const Json literal = parseObject(c.literal);
    // Result of the unchanged answer, the baseline every damaged reading is compared with.
    const std::string intact = c.read(c.literal);
    std::vector<Json::json_pointer> members;
    collectMembers(literal, Json::json_pointer(), members, c.skip);
    // An empty list would make the case pass without checking any key.
    ASSERT_FALSE(members.empty());
    for (const auto& at : members) {
      // Starts from the intact literal each time, so every text carries exactly one wrong type.
      Json changed = literal;
      changed[at] = wrongType(literal[at]);
      bool noticed = false;
      try {
        // The damaged answer is written back out and read; a result that differs from the baseline
        // counts as noticed.
        noticed = c.read(dumpCompact(changed)) != intact;
      } catch (const ReadError&) {
        // A refusal also shows the record looked at the key.
        noticed = true;
      }
      EXPECT_TRUE(noticed) << "a wrong type at " << at.to_string() << " went unnoticed: is the key misspelt?";
    }
  }
}

}  // namespace
}  // namespace ekyc::api
