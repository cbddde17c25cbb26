// The partner ID-card pages offscreen: "/capture_front_id" and the back page
// it opens, with the simulated camera showing the demo card pictures, the
// stand-in partner service on loopback and a scripted host that hands over
// the partner settings and receives the capture result messages.  Timers
// and the camera run on the virtual clock; card checks and network answers
// are waited for.
#include <QFile>
#include <QSignalSpy>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "bridge/value_qt.h"
#include "capture/capture_back_id_notifier.h"
#include "capture/capture_front_id_notifier.h"
#include "capture/capture_id_page.h"
#include "card_capture_fixture.h"
#include "helpers/i18n_helper.h"
#include "helpers/navigator_helper.h"
#include "platform/capture_storage.h"
#include "shell/state_registry.h"

namespace ekyc::testing {
namespace {

using C = ekyc_sdk::CardValidationClass;
using Json = nlohmann::ordered_json;
using bridge::MethodResult;
using bridge::Value;

const QString kFrontRoute = QStringLiteral("/capture_front_id");
const char* kCsrf = "csrf-5e2a";

std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

// The stand-in's literal answer files, as the host must receive them.
Json answerFile(const char* name) {
  QFile f(QStringLiteral(":/standin/answers/partner/") + QLatin1String(name) + QStringLiteral(".json"));
  if (!f.open(QIODevice::ReadOnly)) return Json();
  return Json::parse(f.readAll().toStdString());
}

class PartnerIdPagesTest : public CardCaptureTest {
protected:
  void SetUp() override {
    CardCaptureTest::SetUp();
    services().session().cameras = {{"0", ekyc_sdk::LensDirection::Back, 90},
                                    {"1", ekyc_sdk::LensDirection::Front, 270}};
    // The host hands over the stand-in's address and the tokens it expects.
    const Json settings = {{"hux_url", standin_->httpUrl().toString().toStdString()},
                           {"hux_token_key", "demo-partner-token"},
                           {"hux_xcsrf_token", kCsrf}};
    fakeHost_->answer("init_channel", "set_config", MethodResult::success(Value(settings.dump())));
    configure(QStringLiteral("CCCD"), std::nullopt);
  }

  void configure(std::optional<QString> faceIdType, std::optional<QString> livenessType,
                 std::optional<QString> language = std::nullopt) {
    AppConfigValues config;
    config.env = QStringLiteral("dev");
    config.faceIdType = std::move(faceIdType);
    config.livenessType = std::move(livenessType);
    config.language = std::move(language);
    services().config().setConfig(config);
  }

  CaptureFrontIDNotifier& front() { return services().states().get<CaptureFrontIDNotifier>(); }
  CaptureBackIDNotifier& back() { return services().states().get<CaptureBackIDNotifier>(); }

  CaptureIDPage* logic() { return pageLogic<CaptureIDPage>({"captureFrontIdPage", "captureBackIdPage"}); }
  CardCapturePage* capturePage() override { return logic(); }
  bool onBackPage() { return find(QStringLiteral("captureBackIdPage")) != nullptr; }

  void openFront() {
    NavigatorHelper::pushReplacementNamed(kFrontRoute);
    pageReady();
  }

  // Presses with the valid picture of the shown side and waits for the message.
  void captureSide(CaptureIDNotifier& state, C picture) {
    show(picture);
    QSignalSpy finished(&state, &CaptureIDNotifier::uploadFinished);
    press();
    ASSERT_TRUE(waitUntil([&] { return finished.count() > 0; }, 15000));
    settle();
  }

  // Every capture result message the host received, parsed (key order kept).
  std::vector<Json> messages() {
    std::vector<Json> out;
    for (const auto& call : fakeHost_->callsOn("close"))
      if (call.method == "close_capture") out.push_back(Json::parse(bridge::toQString(call.argument).toStdString()));
    return out;
  }

  QList<standin::RecordedRequest> uploads() const {
    QList<standin::RecordedRequest> out;
    for (const auto& r : standin_->requests())
      if (r.target.startsWith("/rest/v1/services/")) out << r;
    return out;
  }

  std::string storedPath(std::string_view name) { return services().storage().pathOf(name); }
};

// The whole happy walk: the settings from the host, front accepted (one
// message, "back" null, the back page with the front's cameras), back
// accepted (the message with both answers, the splash).
TEST_F(PartnerIdPagesTest, AcceptedFrontOpensTheBackPageAndAcceptedBackReturnsToTheSplash) {
  openFront();
  EXPECT_EQ(fakeHost_->callNames().front(), "init_channel/set_config");
  EXPECT_EQ(services().config().huxXCsrfToken(), QString::fromLatin1(kCsrf));
  captureSide(front(), C::valid_front_chip);

  std::vector<Json> sent = messages();
  ASSERT_EQ(sent.size(), 1u);
  const Json& first = sent[0];
  EXPECT_EQ(keysOf(first), (std::vector<std::string>{"capture", "liveness", "screen_id", "data"}));
  EXPECT_EQ(first["screen_id"], "/capture_front_id");
  EXPECT_EQ(first["capture"], Json({{"front", storedPath(platform::kFrontImageName)}, {"back", ""}}));
  EXPECT_EQ(keysOf(first["capture"]), (std::vector<std::string>{"front", "back"}));
  EXPECT_EQ(first["liveness"], Json({{"video", ""}, {"image", ""}}));
  EXPECT_EQ(first["data"]["front"], answerFile("front"));
  EXPECT_EQ(keysOf(first["data"]["front"]), keysOf(answerFile("front")));
  EXPECT_TRUE(first["data"]["back"].is_null());
  EXPECT_TRUE(first["data"]["liveness"].is_null());
  EXPECT_TRUE(services().storage().contains(platform::kFrontImageName)) << "the host reads the file";
  ASSERT_TRUE(front().captureFrontIDModel());
  EXPECT_EQ(front().captureFrontIDModel()->cifNo, "0012345678");

  // The upload: the partner's path, headers and tokens, the part, a picture of at least 480 on each side.
  ASSERT_EQ(uploads().size(), 1);
  const standin::RecordedRequest& req = uploads().front();
  EXPECT_EQ(req.target, "/rest/v1/services/parse?parseType=LegalIdFront&faceIdType=CCCD");
  EXPECT_EQ(req.header("TokenKey"), "demo-partner-token");
  EXPECT_EQ(req.header("x-csrf-token"), kCsrf);
  EXPECT_EQ(req.header("ChannelType"), "Web");
  const QByteArray head = req.body.left(req.body.indexOf("\r\n\r\n")).toLower();
  EXPECT_TRUE(head.contains("name=\"image\"; filename=\"front.jpeg\"")) << head.toStdString();
  const auto stored = services().storage().read(platform::kFrontImageName);
  ASSERT_TRUE(stored);
  QImage sentImage;
  ASSERT_TRUE(sentImage.loadFromData(QByteArray(reinterpret_cast<const char*>(stored->data()), qsizetype(stored->size()))));
  EXPECT_GE(std::min(sentImage.width(), sentImage.height()), 480);

  // The back page, without a route name, on the cameras the front handed over.
  ASSERT_TRUE(onBackPage());
  EXPECT_EQ(app_->pageStack()->topRouteName(), QString());
  EXPECT_EQ(back().cameras().size(), 2u);
  EXPECT_FALSE(NavigatorHelper::history().contains(QStringLiteral("/capture_back_id")));
  pageReady();
  captureSide(back(), C::valid_back_chip);

  sent = messages();
  ASSERT_EQ(sent.size(), 2u);
  const Json& second = sent[1];
  EXPECT_EQ(keysOf(second), (std::vector<std::string>{"capture", "liveness", "screen_id", "data"}));
  EXPECT_EQ(second["screen_id"], "/capture_back_id");
  EXPECT_EQ(second["capture"], Json({{"front", storedPath(platform::kFrontImageName)},
                                     {"back", storedPath(platform::kBackImageName)}}));
  EXPECT_EQ(second["data"]["front"], answerFile("front"));
  EXPECT_EQ(second["data"]["back"], answerFile("back"));
  EXPECT_TRUE(second["data"]["liveness"].is_null());
  EXPECT_EQ(uploads().back().target, "/rest/v1/services/parse?parseType=LegalIdBack&faceIdType=CCCD");
  EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/"));
}

// A refused back (statusCode 3) goes to the host with both answers; the page
// stays, ready for another capture, without an error text.
TEST_F(PartnerIdPagesTest, RefusedBackSendsBothAnswersAndStaysReadyForAnotherCapture) {
  configure(QStringLiteral("REFUSE_BACK"), std::nullopt);
  openFront();
  captureSide(front(), C::valid_front_chip);
  ASSERT_TRUE(onBackPage());
  pageReady();
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    captureSide(back(), C::valid_back_chip);
    const std::vector<Json> sent = messages();
    ASSERT_EQ(sent.size(), std::size_t(1 + attempt));
    EXPECT_EQ(sent.back()["data"]["front"], answerFile("front"));
    EXPECT_EQ(sent.back()["data"]["back"]["statusCode"], 3);
    EXPECT_EQ(sent.back()["capture"]["back"], storedPath(platform::kBackImageName));
    EXPECT_TRUE(onBackPage());
    EXPECT_TRUE(logic()->isCameraInitialized());
    EXPECT_FALSE(back().isLoading());
    EXPECT_FALSE(back().isCapturedBackImage());
    EXPECT_EQ(find(QStringLiteral("errorBox")), nullptr);
  }
}

// The front path carries the face id type, and "&sourceType=CardService"
// only in the "OPEN_CARD" flow; an answer without "statusCode" is accepted.
TEST_F(PartnerIdPagesTest, FrontPathFollowsTheLivenessTypeAndAMissingStatusCodeIsAccepted) {
  const struct {
    std::optional<QString> faceIdType, livenessType;
    QByteArray target;
  } cases[] = {
      {QStringLiteral("CCCD"), QStringLiteral("OPEN_CARD"),
       "/rest/v1/services/parse?parseType=LegalIdFront&faceIdType=CCCD&sourceType=CardService"},
      {QStringLiteral("CCCD"), QStringLiteral("UPDATE_REGISTER_FACE_ID"),
       "/rest/v1/services/parse?parseType=LegalIdFront&faceIdType=CCCD"},
      {std::nullopt, std::nullopt, "/rest/v1/services/parse?parseType=LegalIdFront&faceIdType="},
      {QStringLiteral("NO_STATUS"), QStringLiteral("OPEN_CARD"),
       "/rest/v1/services/parse?parseType=LegalIdFront&faceIdType=NO_STATUS&sourceType=CardService"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target.toStdString());
    configure(c.faceIdType, c.livenessType);
    standin_->clearRequests();
    openFront();
    captureSide(front(), C::valid_front_CCCD);
    ASSERT_EQ(uploads().size(), 1);
    EXPECT_EQ(uploads().front().target, c.target);
    EXPECT_TRUE(onBackPage()) << "accepted";
    EXPECT_EQ(front().captureFrontIDModel()->statusCode, 0);
  }
  EXPECT_FALSE(messages().back()["data"]["front"].contains("statusCode")) << "the answer is passed on as it came";
}

// Uploads without the service's own answer: the host gets the client's
// answer (or its error object in place of an answer that is not JSON), and
// the page stays ready for another capture.
TEST_F(PartnerIdPagesTest, FailedUploadsSendTheClientsAnswerAndKeepThePage) {
  const struct {
    const char* name;
    standin::Scenario scenario;
    int statusCode;
    bool notice;
  } cases[] = {
      {"time-out", {.pathContains = "LegalIdFront", .silent = true}, -1, true},
      {"dropped", {.pathContains = "LegalIdFront", .drop = true}, -2, false},
      {"not JSON", {.pathContains = "LegalIdFront", .body = QByteArray("<html>502 Bad Gateway</html>")}, -2, false},
  };
  openFront();
  show(C::valid_front_chip);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    standin_->setScenario(c.scenario);
    QSignalSpy finished(&front(), &CaptureIDNotifier::uploadFinished);
    press();
    if (c.statusCode == -1) {
      ASSERT_TRUE(waitUntil([&] { return !uploads().isEmpty() && uploads().size() >= 1; }));
      waitUntil([] { return false; }, 200);
      clock_->advance(services().settings().partnerSendTimeoutMs + 1000);
    }
    ASSERT_TRUE(waitUntil([&] { return finished.count() > 0; }, 15000));
    settle();
    const Json last = messages().back();
    EXPECT_EQ(last["data"]["front"]["statusCode"], c.statusCode);
    EXPECT_TRUE(last["data"]["front"].contains("statusMessage"));
    EXPECT_FALSE(onBackPage());
    EXPECT_FALSE(front().isLoading());
    EXPECT_NE(find(QStringLiteral("captureIcon")), nullptr) << "no spinner";
    EXPECT_EQ(app_->notices()->isOpen(), c.notice);
    if (c.notice) {
      EXPECT_EQ(app_->notices()->message(), QStringLiteral("Timed out"));
    }
    while (app_->notices()->isOpen()) closeNotice();
  }
  standin_->clearScenario();
  captureSide(front(), C::valid_front_chip);
  EXPECT_TRUE(onBackPage());
}

// The texts follow the configured language: title, instruction and the
// text of a rejected verdict in the pink box.
TEST_F(PartnerIdPagesTest, TextsAndVerdictsInTheConfiguredLanguage) {
  const struct {
    std::optional<QString> language;
    QString title, wrongSide;
  } cases[] = {
      {std::nullopt, QStringLiteral("Mặt trước giấy tờ tùy thân"), QStringLiteral("Vui lòng sử dụng mặt giấy tờ tùy thân")},
      {QStringLiteral("en"), QStringLiteral("ID Card front"), QStringLiteral("Please use the correct side of your ID card")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title.toStdString());
    configure(QStringLiteral("CCCD"), std::nullopt, c.language);
    openFront();
    EXPECT_EQ(textOf(need(QStringLiteral("pageTitle"))), c.title);
    show(C::valid_back_chip);
    press();
    EXPECT_EQ(errorText(), c.wrongSide);
    show(C::invalid_background);
    press();
    EXPECT_EQ(errorText(), I18NHelper::getString(QStringLiteral("please_bring_id_card_into_frame")));
    EXPECT_TRUE(messages().empty()) << "nothing was uploaded";
  }
}

// Back arrows: the front closes the module (on iOS only when the host
// agrees), also on the system back action; the back returns to the front page.
TEST_F(PartnerIdPagesTest, BackArrowOfTheFrontClosesTheModulePerPlatform) {
  const struct {
    const char* name;
    Platform platform;
    std::optional<std::string> closeReply;  // iOS asks the host first
    bool dismissed;
    bool systemBack = false;
  } cases[] = {
      {"Android: at once", Platform::Android, std::nullopt, true},
      {"iOS: host agrees", Platform::IOS, "true", true},
      {"iOS: host declines", Platform::IOS, "false", false},
      {"Android: system back", Platform::Android, std::nullopt, true, true},
      {"iOS: system back", Platform::IOS, "true", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    services().setPlatform(c.platform);
    if (c.closeReply) fakeHost_->answer("close", "close", MethodResult::success(Value(*c.closeReply)));
    fakeHost_->clear();
    openFront();
    show(C::invalid_background);
    press();
    if (c.systemBack)
      app_->pageStack()->systemBack();  // what the window does on the system back action
    else
      tapItem(QStringLiteral("backArea"));
    settle();
    const std::vector<std::string> names = fakeHost_->callNames();
    const bool asked = std::find(names.begin(), names.end(), "close/close") != names.end();
    const bool popped = std::find(names.begin(), names.end(), "platform/SystemNavigator.pop") != names.end();
    EXPECT_EQ(asked, c.closeReply.has_value());
    EXPECT_EQ(popped, c.dismissed);
    EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/"));
    EXPECT_FALSE(front().isLoading());
    EXPECT_FALSE(front().isCapturedFrontImage());
  }
}

TEST_F(PartnerIdPagesTest, BackArrowOfTheBackReturnsToTheFrontPage) {
  openFront();
  captureSide(front(), C::valid_front_chip);
  ASSERT_TRUE(onBackPage());
  pageReady();
  show(C::invalid_background);
  press();
  EXPECT_NE(find(QStringLiteral("errorBox")), nullptr);
  tapItem(QStringLiteral("backArea"));
  settle();
  EXPECT_EQ(app_->pageStack()->topRouteName(), kFrontRoute);
  EXPECT_FALSE(back().isCameraError());
  EXPECT_EQ(back().cameraErrorMessage(), QString());
  pageReady();
  EXPECT_FALSE(onBackPage());
  EXPECT_TRUE(logic()->isCameraInitialized());
}

}  // namespace
}  // namespace ekyc::testing
