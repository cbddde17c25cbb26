// Reading and writing of the lead-service records.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "api/models/json_reader.h"
#include "api/models/request/step_four_request_models.h"
#include "api/models/request/step_one_request_models.h"
#include "api/models/request/step_two_request_models.h"
#include "api/models/response/capture_response_models.h"
#include "api/models/response/step_four_response_models.h"
#include "api/models/response/step_one_response_models.h"
#include "api/models/response/step_two_response_models.h"

namespace ekyc::api {
namespace {

// Wraps readRecord<T> in a callable that takes raw bytes and drops the record, so readers for
// different record types fit in one array and a case only observes whether reading throws.
template <typename T>
std::function<void(std::string_view)> as() {
  return [](std::string_view bytes) { (void)readRecord<T>(bytes); };
}

// One reading case: name labels a failure, read is the reader from as<T>(), json is the answer
// text, and readable is the expected outcome (true means no ReadError).
struct ReadCase {
  const char* name;
  std::function<void(std::string_view)> read;
  std::string json;
  bool readable;
};

// Builds an object whose "data" value is depth nested empty arrays, e.g. depth 2 gives
// {"data":[[]]}; with 100000 the nesting is far past the 256 levels the records take, so it checks
// that deep input is refused with ReadError rather than exhausting the stack.
std::string deepNesting(int depth) {
  return "{\"data\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

// Each case passes only if the reader's outcome matches its readable flag; an exception other than
// ReadError is not caught and fails the whole test.
TEST(RecordReading, ReadableOrNotAsTheRulesSay) {
  // The vatAmount cases pin the number rules: 0.0 and 1e3 are reals and read, while 0 is an
  // integer and is refused, so the service must send vatAmount in real form; "liveness data
  // checked" and "liveness data dropped" show that a data key only checked must still have its
  // type, whatever its value.
  const ReadCase cases[] = {
      // envelope: texts default to empty, anything but a string or null is unreadable
      {"envelope empty object", as<BaseResponseModel>(), "{}", true},
      {"envelope null text", as<BaseResponseModel>(), R"({"status":null,"code":"X"})", true},
      {"envelope number text", as<BaseResponseModel>(), R"({"status":5})", false},
      {"envelope top-level array", as<BaseResponseModel>(), "[]", false},
      {"not JSON", as<BaseResponseModel>(), "<html>502</html>", false},
      {"trailing garbage", as<BaseResponseModel>(), R"({"status":"SUCCESS"} x)", false},
      {"invalid UTF-8", as<BaseResponseModel>(), "{\"message\":\"\xC3\x28\"}", false},
      {"truncated", as<BaseResponseModel>(), R"({"status":"SUCC)", false},
      {"nesting far too deep", as<BaseResponseModel>(), deepNesting(100000), false},
      // register answer: four required keys
      {"register complete", as<StepOneResponseModel>(),
       R"({"status":"SUCCESS","code":"LEAD-01","message":"","data":{}})", true},
      {"register without data", as<StepOneResponseModel>(), R"({"status":"SUCCESS","code":"LEAD-01","message":""})",
       false},
      {"register data null", as<StepOneResponseModel>(),
       R"({"status":"SUCCESS","code":"LEAD-01","message":"","data":null})", false},
      {"register without message", as<StepOneResponseModel>(), R"({"status":"SUCCESS","code":"LEAD-01","data":{}})",
       false},
      {"register jwt that would split a header", as<StepOneResponseModel>(),
       R"({"status":"S","code":"C","message":"","data":{"jwt":"t\r\nX-Injected: 1"}})", false},
      {"otp check jwt with a control character", as<StepOneConfirmOTPResponseModel>(),
       R"({"path":"","data":{"jwt":"t\u0000x"}})", false},
      {"otp check jwt far too long", as<StepOneConfirmOTPResponseModel>(),
       R"({"path":"","data":{"jwt":")" + std::string(9000, 'j') + R"("}})", false},
      {"register showData text", as<StepOneResponseModel>(),
       R"({"status":"S","code":"C","message":"","data":{"showData":"true"}})", false},
      // OTP check: path required, data optional, id an integer
      {"otp check without data", as<StepOneConfirmOTPResponseModel>(), R"({"path":"/x"})", true},
      {"otp check without path", as<StepOneConfirmOTPResponseModel>(), R"({"status":"SUCCESS","data":{}})", false},
      {"otp check id real", as<StepOneConfirmOTPResponseModel>(), R"({"path":"","data":{"id":1.0}})", false},
      {"otp check id text", as<StepOneConfirmOTPResponseModel>(), R"({"path":"","data":{"id":"1"}})", false},
      // number search: all envelope keys required, vatAmount a real
      {"search vat 0.0", as<SearchSpecialAccountResponseModel>(),
       R"({"status":"","code":"","message":"","path":"","requestId":"","data":{"vip5":[{"vatAmount":0.0}]}})", true},
      {"search vat 0", as<SearchSpecialAccountResponseModel>(),
       R"({"status":"","code":"","message":"","path":"","requestId":"","data":{"vip5":[{"vatAmount":0}]}})", false},
      {"search vat exponent", as<SearchSpecialAccountResponseModel>(),
       R"({"status":"","code":"","message":"","path":"","requestId":"","data":{"vip5":[{"vatAmount":1e3}]}})", true},
      {"search without requestId", as<SearchSpecialAccountResponseModel>(),
       R"({"status":"","code":"","message":"","path":""})", false},
      {"search list not a list", as<SearchSpecialAccountResponseModel>(),
       R"({"status":"","code":"","message":"","path":"","requestId":"","data":{"vip3":{}}})", false},
      {"search item not an object", as<SearchSpecialAccountResponseModel>(),
       R"({"status":"","code":"","message":"","path":"","requestId":"","data":{"vip3":["0912"]}})", false},
      {"select id real", as<SelectAccountResponseModel>(), R"({"data":{"id":2.5}})", false},
      // capture answers: checked keys must have their type
      {"front checked code integer", as<CaptureFrontResponseModel>(), R"({"data":{"code":0,"sex":"Nam"}})", true},
      {"front checked code text", as<CaptureFrontResponseModel>(), R"({"data":{"code":"0"}})", false},
      {"front checked text number", as<CaptureFrontResponseModel>(), R"({"data":{"typeNew":3}})", false},
      {"liveness data checked", as<CaptureLivenessResponseModel>(), R"({"data":{"issueDate":20210920}})", false},
      {"liveness data dropped", as<CaptureLivenessResponseModel>(), R"({"data":{"issueDate":"FAIL"}})", true},
      // step four
      {"cards descriptionNew wrong type fails the answer", as<CardInfoResponseModel>(),
       R"({"data":{"cards":[{"descriptionNew":"x"}]}})", false},
      {"cards content not texts", as<CardInfoResponseModel>(),
       R"({"data":{"cards":[{"descriptionNew":[{"content":[1]}]}]}})", false},
      {"cards later wrong type keeps the answer", as<CardInfoResponseModel>(),
       R"({"data":{"cards":[{"cardType":"A","gift":7}]}})", true},
      {"card not an object", as<CardInfoResponseModel>(), R"({"data":{"cards":[3]}})", false},
      {"dao id real", as<DAOResponseModel>(), R"({"data":{"id":1.5}})", false},
      {"dao checked text", as<DAOResponseModel>(), R"({"data":{"HHCompany":false}})", false},
      {"lead 4.1 without id", as<LeadInfoResponseModel41>(), R"({"data":{"gender":"0"}})", true},
      {"lead 4.1 id text", as<LeadInfoResponseModel41>(), R"({"data":{"id":"7"}})", false},
      {"lead 4.1 isUSCitizen text", as<LeadInfoResponseModel41>(), R"({"data":{"isUSCitizen":"no"}})", false},
      {"lead 4.2 id text", as<LeadInfoResponseModel>(), R"({"data":{"id":"7"}})", true},
      {"lead 4.2 id integer", as<LeadInfoResponseModel>(), R"({"data":{"id":7}})", false},
      {"lead 4.2 isRegisterCard text", as<LeadInfoResponseModel>(), R"({"data":{"isRegisterCard":"true"}})", false},
      {"province without path", as<ProvinceResponseModel>(), R"({"status":"SUCCESS"})", true},
      {"province ward name number", as<ProvinceResponseModel>(),
       R"({"data":{"provinceInfos":[{"districtsInfos":[{"wardsInfos":[{"wardName":1}]}]}]}})", false},
      {"finish without path", as<FinishResponseModel>(), R"({"status":"SUCCESS","data":{}})", false},
      {"finish data text number", as<FinishResponseModel>(), R"({"path":"","data":{"cif":123}})", false},
  };
  for (const auto& c : cases) {
    // Starts as readable so that a reader returning normally counts as reading the answer; only a
    // ReadError clears it.
    bool readable = true;
    try {
      c.read(c.json);
    } catch (const ReadError&) {
      readable = false;
    }
    // Streaming the case name identifies which entry of the table disagreed.
    EXPECT_EQ(readable, c.readable) << c.name;
  }
}

// jsonDepthWithin counts bracket nesting, ignores brackets inside JSON strings and tracks
// backslash escapes. In "\\" the escaped backslash leaves the closing quote free, so the following
// [[1]] counts: object 1, arrays 2 and 3, which exceeds 2.
TEST(RecordReading, DepthIsCountedOutsideTextsOnly) {
  const struct {
    const char* name;
    std::string json;
    int maxDepth;
    bool within;
  } cases[] = {
      {"flat object", R"({"a":1})", 1, true},
      {"one level too deep", R"({"a":[1]})", 1, false},
      {"brackets inside a text", R"({"a":"[[[{{{"})", 1, true},
      {"escaped quote keeps the text open", R"({"a":"\"[[[["})", 1, true},
      {"escaped backslash closes the text", R"({"a":"\\","b":[[1]]})", 2, false},
      {"exactly at the limit", std::string(256, '[') + std::string(256, ']'), 256, true},
      {"one past the limit", std::string(257, '[') + std::string(257, ']'), 256, false},
  };
  // Each case is checked on its own, and its name appears on failure.
  for (const auto& c : cases) EXPECT_EQ(jsonDepthWithin(c.json, c.maxDepth), c.within) << c.name;
  // The records take 256 levels (the outer object is the first).
  const std::string deepest = "{\"d\":" + std::string(255, '[') + std::string(255, ']') + "}";
  // Outer object plus 255 arrays is 256 levels, exactly the limit, so parseObject accepts it.
  EXPECT_NO_THROW((void)parseObject(deepest));
  // One more array makes 257 levels, so parseObject must refuse it with ReadError and not merely
  // return.
  EXPECT_THROW((void)parseObject("{\"d\":" + std::string(256, '[') + std::string(256, ']') + "}"), ReadError);
}

// The reason of a refused text goes to the log: it names the fault, never a
// piece of the text (a token or personal data cut short).
TEST(RecordReading, ParseErrorsQuoteNothingOfTheText) {
  // Both texts must be refused: the first ends inside a string, the second holds a raw 0x01 byte,
  // which JSON forbids unescaped inside a string.
  const std::string texts[] = {
      "{\"jwt\":\"eyJzZWNyZXQtdG9rZW4",            // cut inside the token
      "{\"jwt\":\"eyJzZWNyZXQtdG9rZW4\x01\"}",  // raw control character inside it
  };
  for (const auto& text : texts) {
    try {
      (void)parseObject(text);
      // Reaching here means a malformed text was accepted, which is itself a failure.
      ADD_FAILURE() << "read: " << text;
    } catch (const ReadError& e) {
      // The reason must not contain the token's first eight characters, so the logged message
      // holds no piece of the refused text.
      EXPECT_EQ(std::string(e.what()).find("eyJzZWNy"), std::string::npos) << e.what();
      // The reason must still carry the generic "not JSON" wording so the log says why the text
      // was refused.
      EXPECT_NE(std::string(e.what()).find("not JSON"), std::string::npos) << e.what();
    }
  }
}

TEST(RecordReading, AbsentValuesTakeTheirDefaults) {
  // Only sessionToConfirmed is given in data, so showData must fall back to false and jwt to
  // empty.
  const auto reg = readRecord<StepOneResponseModel>(
      R"({"status":"SUCCESS","code":"LEAD-01","message":"m","data":{"sessionToConfirmed":"s1"}})");
  EXPECT_FALSE(reg.data.showData);
  EXPECT_EQ(reg.data.sessionToConfirmed, "s1");
  EXPECT_EQ(reg.data.jwt, "");

  // With data absent altogether, the OTP-check record still fills data with defaults: id 0 and an
  // empty jwt.
  const auto otp = readRecord<StepOneConfirmOTPResponseModel>(R"({"path":"/p"})");
  EXPECT_EQ(otp.data.id, 0);
  EXPECT_EQ(otp.data.jwt, "");
  EXPECT_EQ(otp.path, "/p");

  // Even from "{}", the 4.1 lead record gives isUseCurAddress true, so its default is not the bool
  // zero value.
  const auto lead41 = readRecord<LeadInfoResponseModel41>("{}");
  EXPECT_TRUE(lead41.data.isUseCurAddress);

  // The 4.2 record has its own defaults: secretQuestion "SQM", isReceiveAtHome true, and
  // isRegisterCard and isRegisterCardVirtual left unset, so an absent key is distinguishable from
  // false.
  const auto lead42 = readRecord<LeadInfoResponseModel>("{}");
  EXPECT_EQ(lead42.data.secretQuestion, "SQM");
  EXPECT_TRUE(lead42.data.isReceiveAtHome);
  EXPECT_FALSE(lead42.data.isQRAUserNamelExist);
  EXPECT_FALSE(lead42.data.isUseCurAddress);
  EXPECT_FALSE(lead42.data.isRegisterCard.has_value());
  EXPECT_FALSE(lead42.data.isRegisterCardVirtual.has_value());

  // An explicit false must be stored as an engaged optional holding false, not treated like an
  // absent key.
  const auto lead42b = readRecord<LeadInfoResponseModel>(
      R"({"data":{"isRegisterCard":false,"isRegisterCardVirtual":true,"secretQuestion":"SQ2"}})");
  EXPECT_EQ(lead42b.data.isRegisterCard, std::optional<bool>(false));
  EXPECT_EQ(lead42b.data.isRegisterCardVirtual, std::optional<bool>(true));
  EXPECT_EQ(lead42b.data.secretQuestion, "SQ2");
}

// Only vip5 is present, yet all thirteen classes vip3 to vip15 must be reachable through vip(n),
// the other twelve as empty lists.
TEST(RecordReading, SearchWithOneClassGivesTwelveEmptyLists) {
  const auto m = readRecord<SearchSpecialAccountResponseModel>(
      R"({"status":"SUCCESS","code":"","message":"","path":"","requestId":"",)"
      R"("data":{"vip5":[{"account":"12368","onlineFeeAmount":"5500000","vatAmount":550000.0},{"account":"98768"}]}})");
  // Checks each class from 3 to 15: vip5 holds both items and every other class is empty.
  for (int n = 3; n <= 15; ++n) EXPECT_EQ(m.data.vip(n).size(), n == 5 ? 2u : 0u) << "vip" << n;
  EXPECT_EQ(m.data.vip(5)[0].account, "12368");
  EXPECT_DOUBLE_EQ(m.data.vip(5)[0].vatAmount, 550000.0);
  // The second item has no vatAmount, so it falls back to 0.0.
  EXPECT_DOUBLE_EQ(m.data.vip(5)[1].vatAmount, 0.0);
}

// A card is read key by key; a wrong type on a key after descriptionNew ends that card's reading,
// leaving that key and every later one at its default, while the answer and the other cards are
// still read.
TEST(RecordReading, CardStopsAtTheFirstWrongTypeAndKeepsWhatCameBefore) {
  const auto m = readRecord<CardInfoResponseModel>(
      R"({"data":{"cards":[)"
      R"({"descriptionNew":[{"content":["Miễn phí"],"title":"Ưu đãi"}],"cardType":"VISA","title":5,)"
      R"("urlImg":"u","description":["d"],"gift":"g","link_gift":"l"},)"
      R"({"cardType":"NAPAS","title":"Nội địa","urlImg":"u2","description":[{"k":1},"x"],"subTitleInfoCard":1,"gift":"g2"},)"
      R"({"cardType":"JCB","title":"t","urlImg":"u3","description":[],"gift":"g3","link_gift":"l3"}]}})");
  // All three cards must be present even though two of them hold a wrong type.
  ASSERT_EQ(m.data.lstCard.size(), 3u);
  const auto& first = m.data.lstCard[0];
  EXPECT_EQ(first.cardType, "VISA");
  ASSERT_EQ(first.descriptionNew.size(), 1u);
  EXPECT_EQ(first.descriptionNew[0].content, std::vector<std::string>{"Miễn phí"});
  // "title":5 is the first wrong type in the first card, so title and every key after it (urlImg,
  // description, gift, linkGift) stay empty although the text gives them values.
  EXPECT_EQ(first.title, "");
  EXPECT_EQ(first.urlImg, "");
  EXPECT_TRUE(first.description.empty());
  EXPECT_EQ(first.gift, "");
  EXPECT_EQ(first.linkGift, "");
  const auto& second = m.data.lstCard[1];
  EXPECT_EQ(second.title, "Nội địa");
  // description is kept as raw JSON, so a list mixing an object and a text is accepted and dumps
  // back unchanged.
  EXPECT_EQ(second.description.dump(), R"([{"k":1},"x"])");
  EXPECT_EQ(second.gift, "");  // after the faulty checked key
  // The third card has no fault, so its last key is read, showing the stop is per card.
  EXPECT_EQ(m.data.lstCard[2].linkGift, "l3");
}

// Damaged answers (bytes flipped, cut short, values swapped for other JSON
// types) are either read or refused with ReadError, never anything else.
TEST(RecordReading, DamagedAnswersAreReadOrRefusedNeverCrash) {
  // One answer carries the keys of every record, with data holding each record's data keys, so
  // every reader finds real content to damage.
  const std::string samples[] = {
      R"({"status":"SUCCESS","code":"LEAD-01","message":"Mã OTP","path":"/p","requestId":"r",)"
      R"("data":{"id":7,"jwt":"t","sessionToConfirmed":"s","showData":true,"vip5":[{"account":"12368","vatAmount":1.5}],)"
      R"("cards":[{"descriptionNew":[{"content":["a"],"title":"b"}],"cardType":"V","title":"T","description":[1,{"x":[]}],)"
      R"("gift":"g","link_gift":"l"}],"provinceInfos":[{"provinceName":"Hà Nội","districtsInfos":[{"wardsInfos":[{"wardName":"w"}],)"
      R"("branchInfos":[{"branchName":"b"}]}]}],"isRegisterCard":false,"name":"n","pid":"p","issueDate":"d","cif":"c"}})",
  };
  // All fifteen answer records read every damaged text.
  const std::function<void(std::string_view)> readers[] = {
      as<BaseResponseModel>(),          as<StepOneResponseModel>(),        as<StepOneConfirmOTPResponseModel>(),
      as<SearchSpecialAccountResponseModel>(), as<SelectAccountResponseModel>(),
      as<StepTwoUnSelectSpecialAccountResponseModal>(), as<CaptureFrontResponseModel>(),
      as<CaptureBackResponseModel>(),   as<CaptureLivenessResponseModel>(), as<CardInfoResponseModel>(),
      as<DAOResponseModel>(),           as<LeadInfoResponseModel41>(),     as<LeadInfoResponseModel>(),
      as<ProvinceResponseModel>(),      as<FinishResponseModel>(),
  };
  // A value of each JSON type, an unbalanced "[[" and a string holding the invalid UTF-8 byte
  // 0xFF.
  const char* replacements[] = {"0", "1.5", "\"x\"", "null", "true", "[]", "{}", "[[", "\"\xff\""};
  // A fixed seed makes every run damage the texts the same way, so a failure can be reproduced.
  std::uint64_t seed = 0x9E3779B97F4A7C15ULL;
  // A 64-bit linear congruential step; seed >> 33 keeps the top 31 bits, and the result is taken
  // modulo n, so n must be nonzero.
  auto next = [&seed](std::size_t n) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return std::size_t(seed >> 33) % n;
  };
  int refused = 0, read = 0;
  for (const auto& sample : samples) {
    for (int round = 0; round < 3000; ++round) {
      // Each round starts from a fresh copy of the sample, so damage never accumulates and
      // text.size() is never zero when passed to next.
      std::string text = sample;
      // Rounds cycle through three kinds of damage: 0 overwrites one byte with a random value, 1
      // cuts the text at a random length (possibly to empty), 2 swaps a value.
      switch (round % 3) {
        case 0: text[next(text.size())] = char(next(256)); break;
        case 1: text.resize(next(text.size())); break;
        default: {
          // Finds the next colon at or after a random position; if there is none, the text is left
          // intact for this round.
          const std::size_t colon = text.find(':', next(text.size()));
          if (colon == std::string::npos) break;
          // The value is taken to end at the first ',', '}' or ']', so a nested value is cut
          // mid-way. For "data":{"id":7, the replaced span is {"id":7, which leaves the braces
          // unbalanced.
          const std::size_t end = text.find_first_of(",}]", colon);
          text.replace(colon + 1, end - colon - 1, replacements[next(std::size(replacements))]);
        }
      }
      // Every reader gets the same damaged text; any exception besides ReadError escapes and fails
      // the test.
      for (const auto& reader : readers) {
        try {
          reader(text);
          ++read;
        } catch (const ReadError&) {
          ++refused;
        }
      }
    }
  }
  // Both counts must be positive, so the damage produced both texts the readers accept and texts
  // they refuse.
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
}

TEST(RecordWriting, RequestsAreCompactInTableOrderWithUtf8) {
  // Positional initialisation follows the request's member order; the inner braces fill the six
  // adjust fields.
  StepOneRequestModel one{"0912345671", "001092001234", "MOBILE_QRA/android", "P1", "R1", "C1",
                          {"ad", "Mạng", "cn", "tn", "gn", "crn"}};
  EXPECT_EQ(dumpCompact(one.toJson()),
            R"({"phone":"0912345671","pid":"001092001234","channel":"MOBILE_QRA/android","partnerCode":"P1",)"
            R"("referralCode":"R1","campaignId":"C1","adjustAdid":"ad","adjustNetworkName":"Mạng",)"
            R"("adjustCampaignName":"cn","adjustTrackerName":"tn","adjustAdgroupName":"gn","adjustCreativeName":"crn"})");

  // Empty inner braces still write all six adjust keys, as empty texts, rather than leaving them
  // out.
  StepOneConfirmOTPRequestModel otp{"p", "i", "c", "s", "123456", "pc", "rc", "ci", {}};
  EXPECT_EQ(dumpCompact(otp.toJson()),
            R"({"phone":"p","pid":"i","channel":"c","sessionToConfirmed":"s","otp":"123456","partnerCode":"pc",)"
            R"("referralCode":"rc","campaignId":"ci","adjustAdid":"","adjustNetworkName":"","adjustCampaignName":"",)"
            R"("adjustTrackerName":"","adjustAdgroupName":"","adjustCreativeName":""})");

  // Booleans are written as the JSON literals true and false, not as texts.
  EXPECT_EQ(dumpCompact(SearchSpecialAccountRequestModel{"7-9", "68", false}.toJson()),
            R"({"range":"7-9","suffix":"68","isPhone":false})");
  EXPECT_EQ(dumpCompact(SelectSpecialAccountRequestModel{"0912345678", true}.toJson()),
            R"({"accountNumber":"0912345678","isPhone":true})");
  EXPECT_EQ(dumpCompact(StepFourOTPConfirmRequestModel{"s", "654321"}.toJson()),
            R"({"sessionToConfirmed":"s","otp":"654321"})");

  FourPointOneRequestModel p1;
  p1.gender = "0";
  p1.residentialProvince = "Hà Nội";
  // Only two members are set, yet every key is written.
  const Json j1 = p1.toJson();
  const std::vector<std::string> order1 = {
      "gender", "isUSCitizen", "residentialProvince", "residentialProvinceCode", "residentialDistrict",
      "residentialDistrictCode", "residentialWard", "residentialWardCode", "residentialAddress", "isUseCurAddress",
      "currentProvince", "currentDistrict", "currentWard", "currentProvinceCode", "currentDistrictCode",
      "currentWardCode", "currentAddress", "uses"};
  std::vector<std::string> keys1;
  for (auto it = j1.begin(); it != j1.end(); ++it) keys1.push_back(it.key());
  // The expected order is not alphabetical ("isUSCitizen" comes before "residentialProvince" only
  // by position), so the Json type must keep insertion order.
  EXPECT_EQ(keys1, order1);
  EXPECT_NE(dumpCompact(j1).find("\"residentialProvince\":\"Hà Nội\""), std::string::npos);

  // A default request still writes all 24 keys; the last six break alphabetical order, again
  // requiring insertion order.
  const Json j2 = FourPointTwoRequestModel{}.toJson();
  std::vector<std::string> keys2;
  for (auto it = j2.begin(); it != j2.end(); ++it) keys2.push_back(it.key());
  const std::vector<std::string> order2 = {
      "answerQuestion", "cardRegister", "daoCode", "email", "emailRegisterIxo", "isReceiveAtHome", "isRegisterCard",
      "isRegisterCardVirtual", "receiveAtHomeDetail", "receiveAtHomeDistrict", "receiveAtHomeDistrictCode",
      "receiveAtHomeProvince", "receiveAtHomeProvinceCode", "receiveAtHomeWards", "receiveAtHomeWardsCode",
      "receiveCardBranchCode", "secretQuestion", "userNameRegisterIxo", "receiveCardBranchAddress",
      "receiveCardBranchProvince", "receiveCardBranchProvinceCode", "receiveCardBranchDistrict",
      "receiveCardBranchDistrictCode", "receiveCardBranchName"};
  EXPECT_EQ(keys2, order2);
}

TEST(RecordWriting, InvalidUtf8InATextIsReplacedNotThrown) {
  // "\xC3\x28" is not valid UTF-8; reading refuses such bytes, while writing must not throw.
  StepFourOTPConfirmRequestModel m{"\xC3\x28", "1"};
  EXPECT_NO_THROW((void)dumpCompact(m.toJson()));
}

TEST(RecordWriting, RealsAreWrittenSoTheyReadBack) {
  DataItem item;
  // Zero is the case where a real could be written as a plain "0", which reading would refuse.
  item.vatAmount = 0.0;
  const std::string text = dumpCompact(item.toJson());
  // The text must hold "0.0" so that it reads back as a real.
  EXPECT_NE(text.find("\"vatAmount\":0.0"), std::string::npos) << text;
  // Round trip: what dumpCompact writes must satisfy DataItem's own reading rules.
  EXPECT_NO_THROW((void)DataItem::fromJson(parseObject(text)));
}

TEST(FinishText, DataIsAStringHoldingTheCompactDataObject) {
  // Only path is given, so every envelope and data text is empty.
  const auto empty = readRecord<FinishResponseModel>(R"({"path":""})");
  const std::string text = empty.toText();
  // toText must give valid JSON that parseObject accepts.
  const Json outer = parseObject(text);
  std::vector<std::string> keys;
  for (auto it = outer.begin(); it != outer.end(); ++it) keys.push_back(it.key());
  // The outer keys come in a fixed order, with data last.
  EXPECT_EQ(keys, (std::vector<std::string>{"status", "code", "message", "path", "requestId", "data"}));
  // data is a JSON string, not an object: it holds the data object already written out.
  ASSERT_TRUE(outer["data"].is_string());
  const std::string data = outer["data"].get<std::string>();
  // The inner text starts with {" and has no space, so it was written compactly.
  EXPECT_EQ(data.substr(0, 2), "{\"");
  // Data keys appear in the record's own order, with code, message and status first.
  EXPECT_EQ(data,
            R"({"code":"","message":"","status":"","cif":"","accountNumber":"","debitCardNumber":"",)"
            R"("huxUserName":"","huxReason":"","fee":"","registerFATCAStatus":"","updateCifStatus":"",)"
            R"("huxStatus":"","van":"","holdStatus":"","timeOfHolding":"","accountNumberTransactionId":"",)"
            R"("sessionId":"","fullName":"","cardName":"","addressBranch":"","addressReceiveCard":""})");
  // In the outer text the inner quotes appear escaped as \", since data is a string.
  EXPECT_NE(text.find(R"("data":"{\"code\":\"\",)"), std::string::npos) << text;

  auto full = readRecord<FinishResponseModel>(
      R"({"status":"SUCCESS","code":"00","message":"OK","path":"/p","requestId":"r","data":{"fullName":"Nguyễn Văn An","cif":"9"}})");
  // Parses twice, the outer text and then the string in data, to show the Vietnamese name and cif
  // survive both layers.
  const Json back = parseObject(parseObject(full.toText())["data"].get<std::string>());
  EXPECT_EQ(back["fullName"], "Nguyễn Văn An");
  EXPECT_EQ(back["cif"], "9");
}

}  // namespace
}  // namespace ekyc::api
