/*
 * Checks that CaptureFrontIDModel reads a service answer from JSON and writes it back. Absent or
 * null keys fall back to defaults. Writing emits a fixed set of six keys in a fixed order. A key
 * of the wrong JSON type makes fromJson throw ReadError.
 */
#include <gtest/gtest.h>

#include "capture/capture_id_model.h"

using ekyc::CaptureFrontIDModel;
using ekyc::api::Json;

namespace {

// Returns the keys in the order the object iterates them, so the order checks can compare whole
// vectors.
std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

}  // namespace

TEST(CaptureIDModel, AbsentOrNullKeysGiveDefaultsAndAnAcceptedAnswer) {
  const struct {
    const char* name;
    const char* json;
    std::int64_t statusCode;
    bool accepted;
  } cases[] = {
      {"empty object", "{}", 0, true},
      {"all null", R"({"errorType": null, "statusCode": null, "cifNo": null})", 0, true},
      {"refused", R"({"statusCode": 3, "statusMessage": "Ảnh mờ"})", 3, false},
      {"client time-out", R"({"statusCode": -1, "statusMessage": "Timed out"})", -1, false},
  };
  // Statuses 0, 3 and -1 cover the success, refusal and client-side cases. Status 0 counts as
  // accepted whether it was written or defaulted, while 3 and -1 do not. cifNo stays empty in
  // every row.
  for (const auto& c : cases) {
    const CaptureFrontIDModel m = CaptureFrontIDModel::fromJson(Json::parse(c.json));
    EXPECT_EQ(m.statusCode, c.statusCode) << c.name;
    EXPECT_EQ(m.accepted(), c.accepted) << c.name;
    EXPECT_EQ(m.cifNo, "") << c.name;
  }
}

TEST(CaptureIDModel, WrittenBackWithTheSixKeysInOrder) {
  const CaptureFrontIDModel m = CaptureFrontIDModel::fromJson(Json::parse(
      R"({"cifNo": "0012", "extra": 1, "statusMessageKey": "k", "statusMessage": "m", "statusCode": 0,
          "errorDetail": "d", "errorType": "t"})"));
  // The input has its keys in another order plus an unknown "extra". The output follows the
  // model's own order and drops "extra".
  const Json j = m.toJson();
  EXPECT_EQ(keysOf(j), (std::vector<std::string>{"errorType", "errorDetail", "statusCode", "statusMessage",
                                                 "statusMessageKey", "cifNo"}));
  EXPECT_EQ(j, Json::parse(R"({"errorType": "t", "errorDetail": "d", "statusCode": 0, "statusMessage": "m",
                              "statusMessageKey": "k", "cifNo": "0012"})"));
}

// A key of the wrong type makes the summary unreadable (the page counts it as refused).
TEST(CaptureIDModel, WrongTypesAreUnreadable) {
  // The text "0" and the fraction 0.5 are both refused for statusCode, so only JSON integers pass;
  // a number for cifNo is refused as well.
  for (const char* json : {R"({"statusCode": "0"})", R"({"statusCode": 0.5})", R"({"cifNo": 12})"})
    EXPECT_THROW(CaptureFrontIDModel::fromJson(Json::parse(json)), ekyc::api::ReadError) << json;
}
