/*
 * Reads and writes the step-two answers. Offered numbers come grouped by class under the keys
 * "vip3" to "vip15". Data keeps one list per class in a fixed array, and both directions walk the
 * classes in order through vip(n), which maps a class number to its slot. The selection and
 * release answers reuse the shared envelope.
 */
#include "api/models/response/step_two_response_models.h"

namespace ekyc::api {

DataItem DataItem::fromJson(const Json& json) {
  JsonReader r(json);
  DataItem d;
  d.account = r.text("account");
  d.onlineFeeAmount = r.text("onlineFeeAmount");
  d.offlineFeeAmount = r.text("offlineFeeAmount");
  d.feeCurrency = r.text("feeCurrency");
  // An absent "vatAmount" reads as 0.0.
  d.vatAmount = r.real("vatAmount", 0.0);
  d.vipCode = r.text("vipCode");
  return d;
}

Json DataItem::toJson() const {
  Json j = Json::object();
  j["account"] = account;
  j["onlineFeeAmount"] = onlineFeeAmount;
  j["offlineFeeAmount"] = offlineFeeAmount;
  j["feeCurrency"] = feeCurrency;
  j["vatAmount"] = vatAmount;  // a double: always written with a fraction
  j["vipCode"] = vipCode;
  return j;
}

// Class n sits at slot n - 3, so vip(3) is lists[0] and vip(15) is lists[12]. A class outside
// 3..15 gets one shared empty list, so a reader can ask for any n without a check.
const std::vector<DataItem>& SearchSpecialAccountResponseModel::Data::vip(int n) const {
  static const std::vector<DataItem> none;
  if (n < kFirstClass || n > kLastClass) return none;
  return lists[static_cast<std::size_t>(n - kFirstClass)];
}

// The writable form throws std::out_of_range instead, because there is no list a caller could
// write into for such a class.
std::vector<DataItem>& SearchSpecialAccountResponseModel::Data::vip(int n) {
  if (n < kFirstClass || n > kLastClass) throw std::out_of_range("number class");
  return lists[static_cast<std::size_t>(n - kFirstClass)];
}

SearchSpecialAccountResponseModel::Data SearchSpecialAccountResponseModel::Data::fromJson(const Json& json) {
  JsonReader r(json);
  Data d;
  // Only the thirteen keys vip3 to vip15 are read; any other vip key in the answer is ignored.
  for (int n = kFirstClass; n <= kLastClass; ++n) {
    const std::string key = "vip" + std::to_string(n);
    d.vip(n) = r.list<DataItem>(key.c_str());
  }
  return d;
}

Json SearchSpecialAccountResponseModel::Data::toJson() const {
  Json j = Json::object();
  for (int n = kFirstClass; n <= kLastClass; ++n) {
    Json list = Json::array();
    // Every class is written as an array, even an empty one.
    for (const auto& item : vip(n)) list.push_back(item.toJson());
    j["vip" + std::to_string(n)] = std::move(list);
  }
  return j;
}

SearchSpecialAccountResponseModel SearchSpecialAccountResponseModel::fromJson(const Json& json) {
  JsonReader r(json);
  SearchSpecialAccountResponseModel m;
  // The envelope is read key by key with requiredText, so all five keys must be present; "data" is
  // read with object().
  m.status = r.requiredText("status");
  m.code = r.requiredText("code");
  m.message = r.requiredText("message");
  m.path = r.requiredText("path");
  m.requestId = r.requiredText("requestId");
  m.data = Data::fromJson(r.object("data").json());
  return m;
}

Json SearchSpecialAccountResponseModel::toJson() const {
  Json j = Json::object();
  writeEnvelope(j);
  j["data"] = data.toJson();
  return j;
}

SelectAccountResponseModel::Data SelectAccountResponseModel::Data::fromJson(const Json& json) {
  JsonReader r(json);
  Data d;
  d.id = r.integer("id");
  d.accountNumber = r.text("accountNumber");
  d.status = r.text("status");
  d.createdDate = r.text("createdDate");
  d.updatedDate = r.text("updatedDate");
  d.alCode = r.text("alCode");
  return d;
}

Json SelectAccountResponseModel::Data::toJson() const {
  Json j = Json::object();
  j["id"] = id;
  j["accountNumber"] = accountNumber;
  j["status"] = status;
  j["createdDate"] = createdDate;
  j["updatedDate"] = updatedDate;
  j["alCode"] = alCode;
  return j;
}

SelectAccountResponseModel SelectAccountResponseModel::fromJson(const Json& json) {
  JsonReader r(json);
  SelectAccountResponseModel m;
  m.readEnvelope(r);
  m.data = Data::fromJson(r.object("data").json());
  return m;
}

Json SelectAccountResponseModel::toJson() const {
  Json j = Json::object();
  writeEnvelope(j);
  j["data"] = data.toJson();
  return j;
}

StepTwoUnSelectSpecialAccountResponseModal StepTwoUnSelectSpecialAccountResponseModal::fromJson(const Json& json) {
  StepTwoUnSelectSpecialAccountResponseModal m;
  // The release answer carries only the envelope; any "data" in it is ignored.
  m.readEnvelope(JsonReader(json));
  return m;
}

}  // namespace ekyc::api
