/*
 * Checks the JSON text EventHelper builds from key-value pairs. The text is {"dataArray": [...]},
 * with one single-key object per pair and fixed spacing. The register functions send that text to
 * the host's "event" channel, with the event name as the method, in call order, whatever the host
 * answers.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "bridge/value_qt.h"
#include "fake_host.h"
#include "helpers/event_helper.h"
#include "test_services.h"

using ekyc::EventHelper;
using ekyc::EventKeyValue;
using ekyc::testing::FakeHost;
using ekyc::testing::TestServices;

TEST(EventHelper, ArgumentTextsHaveTheExactForm) {
  const struct {
    const char* name;
    QList<EventKeyValue> items;
    const char* text;
  } cases[] = {
      {"empty list", {}, R"({"dataArray": []})"},
      {"one item, empty value", {{"Wrong_side", ""}}, R"({"dataArray": [{"Wrong_side": ""}]})"},
      {"two items, bare comma", {{"cus_type", "NEW"}, {"account_type", "x"}},
       R"({"dataArray": [{"cus_type": "NEW"},{"account_type": "x"}]})"},
      {"escaping", {{"k\"e\\y", "a\nb\tc\x01"}}, R"({"dataArray": [{"k\"e\\y": "a\nb\tc\u0001"}]})"},
      {"non-ASCII kept", {{"tên", "Nguyễn"}}, "{\"dataArray\": [{\"tên\": \"Nguyễn\"}]}"},
  };
  for (const auto& c : cases) EXPECT_EQ(EventHelper::argumentText(c.items), QString::fromUtf8(c.text)) << c.name;
}

TEST(EventHelper, SinglePairIsSentOnlyWhenKeyAndValueAreNonEmpty) {
  EXPECT_EQ(EventHelper::argumentText("gender", "Male"), QStringLiteral(R"({"dataArray": [{"gender": "Male"}]})"));
  // A pair with either side empty sends the empty list instead of an item.
  EXPECT_EQ(EventHelper::argumentText("gender", ""), EventHelper::emptyArgumentText());
  EXPECT_EQ(EventHelper::argumentText("", "Male"), EventHelper::emptyArgumentText());
}

TEST(EventHelper, TextsParseBackAsTheSentData) {
  const QList<EventKeyValue> items{{"Wrong_side", ""}, {"q\"uote", "line\nbreak"}, {"back\\slash", "/"}};
  // Reading the text with a real JSON parser shows that the hand-built escaping is valid JSON, not
  // only the expected string.
  const auto j = nlohmann::json::parse(EventHelper::argumentText(items).toStdString());
  ASSERT_TRUE(j["dataArray"].is_array());
  ASSERT_EQ(j["dataArray"].size(), 3u);
  EXPECT_EQ(j["dataArray"][0], nlohmann::json({{"Wrong_side", ""}}));
  EXPECT_EQ(j["dataArray"][1]["q\"uote"], "line\nbreak");
  EXPECT_EQ(j["dataArray"][2]["back\\slash"], "/");
}

TEST(EventHelper, EventsGoToTheEventChannelInCallOrderAndFailuresAreIgnored) {
  TestServices scope;
  FakeHost host;
  // Every event gets an error answer, yet all three calls still go out, in order.
  host.answer("event", ekyc::bridge::MethodResult::error("nope"));
  EventHelper::registerEventOnly("REGISTER_eKYC_OTP");
  EventHelper::registerEvent("REGISTER_ESODEP_CHOOSE_ACCOUNT", "luckyaccount_paid", "yes");
  EventHelper::registerEvents("REGISTER_eKYC_OCR_CMND_FRONT_precheck_fail", {{"Wrong_side", ""}});
  const auto calls = host.callsOn("event");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].method, "REGISTER_eKYC_OTP");
  // The text travels as a text argument, so it is turned back into a QString for the comparison.
  EXPECT_EQ(ekyc::bridge::toQString(calls[0].argument), QStringLiteral(R"({"dataArray": []})"));
  EXPECT_EQ(calls[1].method, "REGISTER_ESODEP_CHOOSE_ACCOUNT");
  EXPECT_EQ(ekyc::bridge::toQString(calls[1].argument),
            QStringLiteral(R"({"dataArray": [{"luckyaccount_paid": "yes"}]})"));
  EXPECT_EQ(ekyc::bridge::toQString(calls[2].argument), QStringLiteral(R"({"dataArray": [{"Wrong_side": ""}]})"));
}
