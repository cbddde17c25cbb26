/*
 * Checks the texts the capture result builders produce for the host. Each is a JSON object with
 * keys in a fixed order: file paths under "capture" and "liveness", a screen_id naming the page,
 * and the service answers embedded under "data" as JSON values. The liveness builder takes raw
 * answer bytes and parses them itself. When those bytes are not a JSON object, it puts a fixed
 * error object in their place. The ID-card builders take answers that are already parsed. Messages
 * are read back with ordered_json so that key order can be asserted.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "capture/capture_result_message.h"

using ekyc::capture::livenessCaptureResultMessage;
using Json = nlohmann::ordered_json;

namespace {

// With ordered_json, iteration follows the order keys had in the text, which is what the key-order
// assertions compare.
std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

}  // namespace

TEST(LivenessCaptureResult, KeysInOrderAnswerEmbeddedAsJson) {
  const QString message = livenessCaptureResultMessage(
      QStringLiteral("/tmp/liveness.mp4"), QStringLiteral("/tmp/liveness_baked.jpg"),
      QByteArrayLiteral(R"({"statusCode": 0, "errorType": "", "cifNo": "123", "statusMessage": "Thành công"})"));
  // Parsing the message back, rather than comparing strings, checks structure and order without
  // depending on spacing.
  const Json m = Json::parse(message.toStdString());
  EXPECT_EQ(keysOf(m), (std::vector<std::string>{"capture", "screen_id", "liveness", "data"}));
  // The liveness page carries no ID-card files, so both paths are empty strings rather than null.
  EXPECT_EQ(m["capture"], Json::parse(R"({"front": "", "back": ""})"));
  EXPECT_EQ(keysOf(m["capture"]), (std::vector<std::string>{"front", "back"}));
  EXPECT_EQ(m["screen_id"], "/capture_liveness");
  EXPECT_EQ(m["liveness"], Json::parse(R"({"video": "/tmp/liveness.mp4", "image": "/tmp/liveness_baked.jpg"})"));
  EXPECT_EQ(keysOf(m["liveness"]), (std::vector<std::string>{"video", "image"}));
  EXPECT_EQ(keysOf(m["data"]), (std::vector<std::string>{"front", "back", "liveness"}));
  // Unused answer slots are null, unlike the unused paths above, which are empty strings.
  EXPECT_TRUE(m["data"]["front"].is_null());
  EXPECT_TRUE(m["data"]["back"].is_null());
  // The answer is a JSON value, not a text, and keeps its own key order.
  ASSERT_TRUE(m["data"]["liveness"].is_object());
  EXPECT_EQ(keysOf(m["data"]["liveness"]),
            (std::vector<std::string>{"statusCode", "errorType", "cifNo", "statusMessage"}));
  EXPECT_EQ(m["data"]["liveness"]["statusMessage"], "Thành công");
}

TEST(LivenessCaptureResult, PathsWithQuotesStayWellFormed) {
  // The video path holds a double quote and a backslash, and the image path holds non-ASCII
  // letters. Both come back unchanged, so the builder must escape them when it writes the message.
  const QString message = livenessCaptureResultMessage(QStringLiteral(R"(/tmp/a "b"\c.mp4)"),
                                                        QStringLiteral("/tmp/ảnh.jpg"), QByteArrayLiteral("{}"));
  const Json m = Json::parse(message.toStdString());
  EXPECT_EQ(m["liveness"]["video"], R"(/tmp/a "b"\c.mp4)");
  EXPECT_EQ(m["liveness"]["image"], "/tmp/ảnh.jpg");
}

// An answer that is not a JSON object never makes a malformed message: the
// host gets the partner client's error object under "liveness".
TEST(LivenessCaptureResult, AnswerThatIsNoJsonObjectBecomesTheErrorObject) {
  const struct {
    const char* name;
    QByteArray body;
  } cases[] = {
      {"HTML error page", QByteArrayLiteral("<html>502 Bad Gateway</html>")},
      {"empty body", QByteArray()},
      {"cut short", QByteArrayLiteral(R"({"statusCode": 0, "cifNo": "12)")},
      {"array", QByteArrayLiteral("[1, 2]")},
      {"trailing garbage", QByteArrayLiteral(R"({"statusCode": 0} x)")},
      {"invalid UTF-8", QByteArray("{\"statusMessage\": \"\xff\xfe\"}")},
      {"nested too deep", QByteArrayLiteral(R"({"x": )") + QByteArray(400, '[') + QByteArray(400, ']') + "}"},
  };
  // Every row yields a parseable message with the same four keys. This holds from an empty body to
  // an array or an object followed by stray text. Only data.liveness changes, to statusCode -2
  // with a fixed message, and the paths are still carried.
  for (const auto& c : cases) {
    const QString message =
        livenessCaptureResultMessage(QStringLiteral("/tmp/v.mp4"), QStringLiteral("/tmp/i.jpg"), c.body);
    Json m;
    ASSERT_NO_THROW(m = Json::parse(message.toStdString())) << c.name;
    EXPECT_EQ(keysOf(m), (std::vector<std::string>{"capture", "screen_id", "liveness", "data"})) << c.name;
    EXPECT_EQ(m["data"]["liveness"], Json::parse(R"({"statusCode": -2, "statusMessage": "Something went wrong"})"))
        << c.name;
    EXPECT_EQ(m["liveness"]["video"], "/tmp/v.mp4") << c.name;
  }
}

// The ID-card pages write "liveness" before "screen_id"; the back's message
// carries the front's file and answer beside its own.
TEST(IdCardCaptureResult, FrontAndBackMessagesKeysInOrderAnswersEmbedded) {
  // The front answer's keys are not in alphabetical order, so the key-order check shows the
  // builder keeps the answer's own order.
  const Json front = Json::parse(R"({"statusCode": 0, "cifNo": "77", "errorType": ""})");
  const Json back = Json::parse(R"({"statusMessage": "Ảnh mờ", "statusCode": 3})");
  const Json first = Json::parse(
      ekyc::capture::frontCaptureResultMessage(QStringLiteral("/c/front.jpg"), front).toStdString());
  const Json second = Json::parse(ekyc::capture::backCaptureResultMessage(QStringLiteral("/c/front.jpg"), front,
                                                                         QStringLiteral("/c/back.jpg"), back)
                                      .toStdString());
  // Both messages share the ID-card layout: empty liveness paths, a null liveness answer and the
  // front answer embedded with its keys as given.
  for (const Json* m : {&first, &second}) {
    EXPECT_EQ(keysOf(*m), (std::vector<std::string>{"capture", "liveness", "screen_id", "data"}));
    EXPECT_EQ(keysOf((*m)["capture"]), (std::vector<std::string>{"front", "back"}));
    EXPECT_EQ((*m)["liveness"], Json::parse(R"({"video": "", "image": ""})"));
    EXPECT_EQ(keysOf((*m)["data"]), (std::vector<std::string>{"front", "back", "liveness"}));
    EXPECT_TRUE((*m)["data"]["liveness"].is_null());
    EXPECT_EQ(keysOf((*m)["data"]["front"]), (std::vector<std::string>{"statusCode", "cifNo", "errorType"}));
  }
  // The front message has no back file and a null back answer. The back message carries both files
  // and its own answer, compared whole and in key order.
  EXPECT_EQ(first["screen_id"], "/capture_front_id");
  EXPECT_EQ(first["capture"], Json::parse(R"({"front": "/c/front.jpg", "back": ""})"));
  EXPECT_TRUE(first["data"]["back"].is_null());
  EXPECT_EQ(second["screen_id"], "/capture_back_id");
  EXPECT_EQ(second["capture"], Json::parse(R"({"front": "/c/front.jpg", "back": "/c/back.jpg"})"));
  EXPECT_EQ(second["data"]["back"], back);
  EXPECT_EQ(keysOf(second["data"]["back"]), (std::vector<std::string>{"statusMessage", "statusCode"}));
}
