/*
 * Converts the two step-one request bodies to and from JSON. Both carry the six attribution
 * values, which a private writer and reader place as flat keys beside the body's own keys rather
 * than under a nested object.
 */
#include "api/models/request/step_one_request_models.h"

namespace ekyc::api {
namespace {

void writeAttribution(Json& j, const AttributionValues& a) {
  j["adjustAdid"] = a.adjustAdid;
  j["adjustNetworkName"] = a.adjustNetworkName;
  j["adjustCampaignName"] = a.adjustCampaignName;
  j["adjustTrackerName"] = a.adjustTrackerName;
  j["adjustAdgroupName"] = a.adjustAdgroupName;
  j["adjustCreativeName"] = a.adjustCreativeName;
}

// Brace order must match the AttributionValues member order; all six members are strings, so a
// swap would still compile and silently mix the values.
AttributionValues readAttribution(const JsonReader& r) {
  return {r.text("adjustAdid"),        r.text("adjustNetworkName"), r.text("adjustCampaignName"),
          r.text("adjustTrackerName"), r.text("adjustAdgroupName"), r.text("adjustCreativeName")};
}

}  // namespace

Json StepOneRequestModel::toJson() const {
  Json j = Json::object();
  j["phone"] = phone;
  j["pid"] = pid;
  j["channel"] = channel;
  j["partnerCode"] = partnerCode;
  j["referralCode"] = referralCode;
  j["campaignId"] = campaignId;
  writeAttribution(j, attribution);
  return j;
}

// Aggregate order follows the struct declaration: phone, pid, channel, partnerCode, referralCode,
// campaignId, then attribution.
StepOneRequestModel StepOneRequestModel::fromJson(const Json& json) {
  JsonReader r(json);
  return {r.text("phone"),        r.text("pid"),        r.text("channel"), r.text("partnerCode"),
          r.text("referralCode"), r.text("campaignId"), readAttribution(r)};
}

Json StepOneConfirmOTPRequestModel::toJson() const {
  Json j = Json::object();
  j["phone"] = phone;
  j["pid"] = pid;
  j["channel"] = channel;
  j["sessionToConfirmed"] = sessionToConfirmed;
  j["otp"] = otp;
  j["partnerCode"] = partnerCode;
  j["referralCode"] = referralCode;
  j["campaignId"] = campaignId;
  writeAttribution(j, attribution);
  return j;
}

// Same positional rule: sessionToConfirmed and otp sit between channel and partnerCode, matching
// their place in the struct.
StepOneConfirmOTPRequestModel StepOneConfirmOTPRequestModel::fromJson(const Json& json) {
  JsonReader r(json);
  return {r.text("phone"),       r.text("pid"),          r.text("channel"),
          r.text("sessionToConfirmed"), r.text("otp"), r.text("partnerCode"),
          r.text("referralCode"), r.text("campaignId"), readAttribution(r)};
}

}  // namespace ekyc::api
