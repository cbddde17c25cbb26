// The partner face capture over the stand-in partner service and a scripted
// host: the capture control following the verdicts, the upload chosen by the
// liveness type, the face image file per platform, the capture result message
// (compared as parsed JSON and for its key order), the host's replies, the
// partner's answers and the cases with nothing to upload.
#include <QFileInfo>
#include <QPointer>
#include <nlohmann/json.hpp>

#include "bridge/value_qt.h"
#include "capture/capture_liveness_notifier.h"
#include "capture/capture_liveness_recording.h"
#include "face_page_fixture.h"
#include "helpers/navigator_helper.h"
#include "shell/ekyc_module.h"
#include "shell/module_root.h"
#include "shell/state_registry.h"
#include "standin_service.h"
#include "ui/page_stack.h"
#include "ui/ui_services.h"

namespace ekyc::testing {
namespace {

using demo_pictures::FaceScene;
using Json = nlohmann::ordered_json;
using State = CaptureLivenessNotifier;
using Verdict = standin::StandinService::FaceVerdict;

const QString kPage = QStringLiteral("/capture_liveness");
// Liveness types as the host configures them: OPEN_CARD uploads the face image to kFaceImagePath,
// and UPDATE_REGISTER_FACE_ID uploads the video to kVideoPath with the encoded face id type.
const QString kOpenCard = QStringLiteral("OPEN_CARD");
const QString kRegisterFaceId = QStringLiteral("UPDATE_REGISTER_FACE_ID");
// A face id type that must be percent-encoded in the path.
const QString kFaceIdType = QStringLiteral("CCCD 12&x");
// The space becomes %20 and the ampersand %26, so the ampersand cannot start a new query parameter
// in the upload path.
const QByteArray kEncodedFaceIdType = "faceIdType=CCCD%2012%26x";
const QByteArray kFaceImagePath = "rest/v1/services/liveness?action=verify&sourceType=CardService";
// Ends in '&' so the encoded face id type is appended directly: the expected target is kVideoPath
// + kEncodedFaceIdType.
const QByteArray kVideoPath = "rest/v1/services/parse?parseType=RegisterFaceId&";

// Returns an object's keys in stored order; since Json is ordered_json, that is the order in the
// message text, so comparing these lists checks the key order the host receives.
std::vector<std::string> keysOf(const Json& j) {
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  return keys;
}

// Opens the capture liveness page over the face page fixture; each test starts with the device
// cameras taken, no face in view and the OPEN_CARD configuration, and reaches the page through
// openPage().
class CaptureLivenessPageTest : public FacePageTest {
protected:
  void SetUp() override {
    std::string why;
    // Skips rather than fails when the demo portraits or face model cannot be loaded; the skip
    // comes before the base SetUp runs.
    if (!pictures(&why)) GTEST_SKIP() << "shared portraits or face model absent: " << why;
    FacePageTest::SetUp();
    takeDeviceCameras();
    show(FaceScene::NoFace);
    configure(kOpenCard);
  }

  // The host's partner configuration; the platform (whose rules the camera's
  // frames and the face image follow) only when given.
  void configure(const QString& livenessType, std::optional<Platform> platform = std::nullopt) {
    // The platform is set before the page is opened, since the camera's frames and the face image
    // file follow it; without an argument the current platform stays.
    if (platform) services().setPlatform(*platform);
    AppConfigValues config;
    config.env = QStringLiteral("dev");
    config.language = QStringLiteral("vi");
    config.livenessType = livenessType;
    config.faceIdType = kFaceIdType;
    config.huxUrl = standin_->httpUrl().toString();
    // The token and CSRF values come back as the TokenKey and x-csrf-token headers checked in the
    // upload cases.
    config.huxTokenKey = QStringLiteral("demo-partner-token");
    config.huxXCsrfToken = QStringLiteral("csrf-1");
    services().config().setConfig(config);
  }
  void replyWith(const char* text) {
    // The host's answer to each close_capture call on the close channel: "true" ends the module,
    // "false" starts a new attempt, and any other text leaves the page uploading.
    fakeHost_->answer("close", "close_capture", bridge::MethodResult::success(bridge::Value(text)));
  }

  // The notifier held in the services' state registry; its capture button state and liveness
  // message are what the tests follow.
  State& state() { return services().states().get<State>(); }
  // Null until openPage() has found the recording object, and again once the page is deleted,
  // because recording_ is a QPointer.
  ekyc_sdk::FaceValidation* engine() const override { return recording_ ? recording_->camera()->engine() : nullptr; }

  // Opens the page and waits until the engine takes frames and the reset has run.
  void openPage() {
    NavigatorHelper::pushNamed(kPage);
    settle();
    // The recording object is found by type under the page item; later checks reach the camera and
    // its controller through it.
    recording_ = need(QStringLiteral("captureLivenessPage"))->findChild<CaptureLivenessRecording*>();
    ASSERT_NE(recording_, nullptr);
    awaitEngine();
    // 700 ms of virtual time lets the page's reset, 300 ms by the reply test's reckoning, finish
    // before the waiting state is asserted.
    run(700);
    ASSERT_EQ(state().captureButtonState(), State::kWaitingForFace);
    ASSERT_TRUE(recording_->camera()->isCameraInitialized());
  }
  // Only the file name of the icon source is compared, e.g. ic_capture.svg for a valid face and
  // ic_capture_disabled.svg otherwise.
  QString captureIcon() { return need(QStringLiteral("captureIcon"))->property("source").toUrl().fileName(); }
  // Shows the scene, then runs virtual time until the button state is s; returns false if ms (4000
  // by default) pass first.
  bool showUntilState(FaceScene scene, int s, int ms = 4000) {
    show(scene);
    return runUntil([&] { return state().captureButtonState() == s; }, ms);
  }

  // Every capture result message the host received, parsed.
  std::vector<Json> messages() {
    std::vector<Json> out;
    // Only close_capture calls count; their argument is text holding the JSON of the capture
    // result message.
    for (const auto& c : fakeHost_->callsOn("close"))
      if (c.method == "close_capture") out.push_back(Json::parse(bridge::toQString(c.argument).toStdString()));
    return out;
  }
  std::vector<standin::RecordedRequest> partnerRequests() {
    std::vector<standin::RecordedRequest> out;
    for (const auto& r : standin_->requests())
      if (r.target.contains("rest/v1/services/")) out.push_back(r);
    return out;
  }

  // A valid face, a tap on the capture control, the recording with `during`
  // in view, until the host has the message.
  void recordAndSend(FaceScene during = FaceScene::Frontal) {
    // Counts the earlier messages so that the wait below ends on this attempt's message, not on an
    // older one.
    const std::size_t before = messages().size();
    ASSERT_TRUE(showUntilState(FaceScene::Frontal, State::kFaceValid));
    if (during != FaceScene::Frontal) show(during);  // before any frame of the recording
    tapItem(QStringLiteral("captureTap"));
    // Recording must start within 1 s of the tap; its end is not asserted, and the wait for the
    // message decides the outcome.
    ASSERT_TRUE(runUntil([&] { return state().captureButtonState() == State::kRecording; }, 1000));
    runUntil([&] { return state().captureButtonState() != State::kRecording; }, 10000);
    ASSERT_TRUE(waitUntil([&] { return messages().size() > before; }, 30000)) << "no message";
    settle();
    show(FaceScene::NoFace);  // the customer steps away: a new attempt waits for the face
  }
  // The message's form: keys in order, the capture and screen id of this page.
  void expectForm(const Json& m) {
    // The top-level keys must come in exactly this order; on this page capture holds empty front
    // and back, data's front and back are null, and data.liveness carries the answer.
    EXPECT_EQ(keysOf(m), (std::vector<std::string>{"capture", "screen_id", "liveness", "data"})) << m.dump();
    EXPECT_EQ(m["capture"], Json::parse(R"({"front": "", "back": ""})"));
    EXPECT_EQ(keysOf(m["capture"]), (std::vector<std::string>{"front", "back"}));
    EXPECT_EQ(m["screen_id"], "/capture_liveness");
    EXPECT_EQ(keysOf(m["liveness"]), (std::vector<std::string>{"video", "image"}));
    EXPECT_EQ(keysOf(m["data"]), (std::vector<std::string>{"front", "back", "liveness"}));
    EXPECT_TRUE(m["data"]["front"].is_null());
    EXPECT_TRUE(m["data"]["back"].is_null());
  }
  // Back in state 0 with a camera set up afresh, at most ms later.
  void expectNewAttempt(const QPointer<QObject>& old, int ms = 700) {
    // ms defaults to 700 to cover the reset; the reply test passes 300 after it has already run
    // 400.
    ASSERT_TRUE(runUntil([&] { return state().captureButtonState() == State::kWaitingForFace; }, ms));
    EXPECT_TRUE(recording_->camera()->isCameraInitialized());
    // Flushes deferred deletes, so that a controller released with deleteLater is gone before the
    // QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull()) << "the camera of the last attempt is still in use";
    EXPECT_EQ(state().livenessMessage(), QStringLiteral("Vui lòng đưa khuôn mặt vào khung hình"));
  }

  // Becomes null when the page and its recording are deleted, which the "true" reply case waits
  // for.
  QPointer<CaptureLivenessRecording> recording_;
};

TEST_F(CaptureLivenessPageTest, CaptureControlFollowsTheVerdictsAndRecordingIgnoresThem) {
  openPage();
  EXPECT_EQ(captureIcon(), QStringLiteral("ic_capture_disabled.svg"));
  // A tap without a valid face is ignored: no recording starts and the state stays waiting.
  tapItem(QStringLiteral("captureTap"));
  run(400);
  EXPECT_EQ(state().captureButtonState(), State::kWaitingForFace);
  EXPECT_FALSE(recording_->camera()->controller()->isRecordingVideo());

  ASSERT_TRUE(showUntilState(FaceScene::Frontal, State::kFaceValid));
  EXPECT_EQ(captureIcon(), QStringLiteral("ic_capture.svg"));
  run(1000);
  EXPECT_EQ(textOf(need(QStringLiteral("livenessMessage"))), QStringLiteral("Vui lòng ấn nút quay"));
  show(FaceScene::Mask);
  // The wait needs the mask message and the waiting state at the same moment.
  ASSERT_TRUE(runUntil([&] {
    return state().livenessMessage() == QStringLiteral("Vui lòng bỏ khẩu trang") &&
           state().captureButtonState() == State::kWaitingForFace;
  }, 4000)) << state().captureButtonState() << " " << state().livenessMessage().toStdString();
  EXPECT_EQ(captureIcon(), QStringLiteral("ic_capture_disabled.svg"));

  // During the recording only the guidance speaks; a mask changes nothing.
  ASSERT_TRUE(showUntilState(FaceScene::Frontal, State::kFaceValid));
  // Clears earlier host calls, so the event list below holds only what the recording start sent,
  // in order.
  fakeHost_->clear();
  tapItem(QStringLiteral("captureTap"));
  ASSERT_TRUE(runUntil([&] { return state().captureButtonState() == State::kRecording; }, 1000));
  std::vector<std::string> events;
  for (const auto& c : fakeHost_->callsOn("event")) events.push_back(c.method);
  EXPECT_EQ(events, (std::vector<std::string>{"REGISTER_eKYC_VIDEO_START", "reg_ekyc_liveness_start"}));
  show(FaceScene::Mask);
  run(2000);
  EXPECT_EQ(state().captureButtonState(), State::kRecording);
  EXPECT_NE(state().livenessMessage(), QStringLiteral("Vui lòng bỏ khẩu trang"));
  EXPECT_NE(textOf(need(QStringLiteral("recordTime"))), QStringLiteral("00:07"));

  // A reply that is not a text leaves the page uploading, with the spinner.
  show(FaceScene::Frontal);
  runUntil([&] { return state().captureButtonState() != State::kRecording; }, 10000);
  ASSERT_TRUE(waitUntil([&] { return !messages().empty(); }, 30000));
  // 3 s of virtual time shows that the page does not leave the uploading state by itself when the
  // host gives no text reply.
  run(3000);
  EXPECT_EQ(state().captureButtonState(), State::kUploading);
  EXPECT_EQ(state().livenessMessage(), QStringLiteral("Đang xử lý video"));
  EXPECT_TRUE(need(QStringLiteral("captureSpinner"))->isVisible());
}

TEST_F(CaptureLivenessPageTest, LivenessTypeChoosesTheUploadAndTheMessageNamesBothFiles) {
  struct Case {
    QString livenessType;
    Platform platform;
    const char* imageFile;
    QByteArray path;  // the one partner call made
  };
  // Android names the face image liveness_baked.jpg and iOS liveness.jpg; each liveness type makes
  // exactly one partner call.
  const Case cases[] = {
      {kOpenCard, Platform::Android, "liveness_baked.jpg", kFaceImagePath},
      {kRegisterFaceId, Platform::Android, "liveness_baked.jpg", kVideoPath + kEncodedFaceIdType},
      {kOpenCard, Platform::IOS, "liveness.jpg", kFaceImagePath},
      {kRegisterFaceId, Platform::IOS, "liveness.jpg", kVideoPath + kEncodedFaceIdType},
  };
  // With "false" each case ends in a new attempt on the same page, so the next case can record
  // again without reopening it.
  replyWith("false");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.livenessType.toStdString() + (c.platform == Platform::IOS ? " iOS" : " Android"));
    // The platform decides the camera's frames: a page opened afresh for it.
    const bool newPlatform = services().platform() != c.platform || !recording_;
    configure(c.livenessType, c.platform);
    if (newPlatform) {
      // The old page is popped before a new one is pushed for the new platform.
      if (recording_) NavigatorHelper::pop();
      openPage();
    }
    standin_->clearRequests();
    fakeHost_->clear();
    // Keeps the current controller so that expectNewAttempt can check it was deleted and replaced.
    const QPointer<QObject> camera = recording_->camera()->controllerObject();
    recordAndSend();
    const std::vector<standin::RecordedRequest> calls = partnerRequests();
    ASSERT_EQ(calls.size(), 1u);
    // Recorded targets carry a leading slash that the path constants lack.
    EXPECT_EQ(calls[0].target, "/" + c.path);
    EXPECT_EQ(calls[0].header("TokenKey"), "demo-partner-token");
    EXPECT_EQ(calls[0].header("x-csrf-token"), "csrf-1");
    EXPECT_EQ(calls[0].header("ChannelType"), "Web");

    const std::vector<Json> sent = messages();
    ASSERT_EQ(sent.size(), 1u);
    const Json& m = sent[0];
    expectForm(m);
    const QFileInfo video(QString::fromStdString(m["liveness"]["video"].get<std::string>()));
    const QFileInfo image(QString::fromStdString(m["liveness"]["image"].get<std::string>()));
    EXPECT_TRUE(video.isAbsolute() && video.exists()) << m.dump();
    EXPECT_TRUE(image.isAbsolute() && image.exists()) << m.dump();
    EXPECT_EQ(image.fileName(), QString::fromLatin1(c.imageFile));
    EXPECT_EQ(m["data"]["liveness"]["statusCode"], 0);
    if (c.livenessType == kRegisterFaceId) EXPECT_EQ(m["data"]["liveness"]["faceIdType"], "CCCD 12&x");
    else EXPECT_EQ(m["data"]["liveness"]["liveness"], "REAL");
    // "false": a new attempt with a camera set up afresh.
    expectNewAttempt(camera);
  }
}

// name becomes the gtest parameter suffix; reply is the text the host returns for close_capture.
struct ReplyCase {
  const char* name;
  const char* reply;
};

class CaptureLivenessReplyTest : public CaptureLivenessPageTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(CaptureLivenessReplyTest, HostReplyDecidesWhatFollows) {
  const std::string reply = GetParam().reply;
  replyWith(GetParam().reply);
  openPage();
  const QPointer<QObject> camera = recording_->camera()->controllerObject();
  recordAndSend();
  if (reply == "true") {
    run(100);
    // "true" ends the module: history is back at "/", the host is asked to pop the system
    // navigator, and the page is deleted.
    EXPECT_EQ(NavigatorHelper::history().last(), QStringLiteral("/"));
    EXPECT_EQ(fakeHost_->callNames().back(), "platform/SystemNavigator.pop");
    EXPECT_TRUE(waitUntil([&] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return recording_.isNull();
    }, 2000)) << "the page is still there";
  } else if (reply == "false") {
    // The new attempt comes after 300 ms and the reset's own 300 ms.
    run(400);
    // At 400 ms the page is still uploading; expectNewAttempt then allows 300 ms more, 700 ms in
    // all, against the 600 ms expected.
    EXPECT_EQ(state().captureButtonState(), State::kUploading);
    expectNewAttempt(camera, 300);
  } else {
    // Any other text, including "TRUE" in capitals, leaves the page as it was: same controller,
    // still uploading, still the top route after 3 s.
    run(3000);
    EXPECT_EQ(state().captureButtonState(), State::kUploading);
    EXPECT_EQ(recording_->camera()->controllerObject(), camera.data());
    EXPECT_EQ(NavigatorHelper::history().last(), kPage);
  }
}

// Turns each case's name into the test suffix, e.g.
// Replies/CaptureLivenessReplyTest.HostReplyDecidesWhatFollows/other_text.
INSTANTIATE_TEST_SUITE_P(Replies, CaptureLivenessReplyTest,
                         ::testing::Values(ReplyCase{"true", "true"}, ReplyCase{"false", "false"},
                                           ReplyCase{"other_text", "TRUE"}),
                         [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

TEST_F(CaptureLivenessPageTest, PartnerAnswersReachTheHostAsTheyAre) {
  struct Case {
    const char* name;
    QString livenessType;
    QList<Verdict> verdicts;
    std::optional<standin::Scenario> scenario;
    int advanceMs;  // virtual time let pass while the upload hangs
    const char* answer;
  };
  // The scenarios all match the partner path: dropped sets drop, silent never answers, and notJson
  // answers with an HTML body; the last two are copies of dropped with drop cleared.
  standin::Scenario dropped;
  dropped.pathContains = "rest/v1/services/";
  dropped.drop = true;
  standin::Scenario silent = dropped;
  silent.drop = false;
  silent.silent = true;
  standin::Scenario notJson = dropped;
  notJson.drop = false;
  notJson.body = QByteArray("<html>bad gateway</html>");
  // The answers reach the host unchanged and in key order: a refusal keeps statusCode 3, an answer
  // without statusCode stays without one, dropped and non-JSON replies give -2, and silence gives
  // -1.
  const Case cases[] = {
      {"refused", kRegisterFaceId, {Verdict::Refuse}, {}, 0,
       R"({"errorType": "VALIDATION", "errorDetail": "Face is not live", "statusCode": 3,
           "statusMessage": "Face is not live", "statusMessageKey": "invalid_request", "cifNo": ""})"},
      {"without_status_code", kOpenCard, {Verdict::WithoutStatusCode}, {}, 0,
       R"({"errorType": "", "errorDetail": "", "statusMessage": "Success", "statusMessageKey": "success",
           "cifNo": "0012345678", "liveness": "REAL"})"},
      {"dropped", kOpenCard, {}, dropped, 0, R"({"statusCode": -2, "statusMessage": "Something went wrong"})"},
      {"not_json", kRegisterFaceId, {}, notJson, 0, R"({"statusCode": -2, "statusMessage": "Something went wrong"})"},
      {"time_out", kRegisterFaceId, {}, silent, 241000, R"({"statusCode": -1, "statusMessage": "Timed out"})"},
  };
  replyWith("false");
  openPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    configure(c.livenessType);
    standin_->service().setFaceVerdicts(c.verdicts);
    if (c.scenario) standin_->setScenario(*c.scenario);
    else standin_->clearScenario();
    standin_->clearRequests();
    fakeHost_->clear();
    // Only the time_out case drives the recording by hand: it checks that a request was made and
    // no message sent before advancing 241000 ms, so the -1 answer comes from the page's timer on
    // the virtual clock.
    if (c.advanceMs) {
      ASSERT_TRUE(showUntilState(FaceScene::Frontal, State::kFaceValid));
      tapItem(QStringLiteral("captureTap"));
      runUntil([&] { return state().captureButtonState() == State::kUploading; }, 10000);
      ASSERT_TRUE(waitUntil([&] { return !partnerRequests().empty(); }));
      settle();
      EXPECT_TRUE(messages().empty());
      clock_->advance(c.advanceMs);
      ASSERT_TRUE(waitUntil([&] { return !messages().empty(); }, 30000));
      show(FaceScene::NoFace);
    } else {
      recordAndSend();
    }
    const std::vector<Json> sent = messages();
    ASSERT_EQ(sent.size(), 1u);
    expectForm(sent[0]);
    const Json expected = Json::parse(c.answer);
    EXPECT_EQ(sent[0]["data"]["liveness"], expected) << sent[0].dump();
    EXPECT_EQ(keysOf(sent[0]["data"]["liveness"]), keysOf(expected));
    // The scenario is cleared before the next case, and because the host replies "false" the page
    // must be waiting for a face again within 1 s.
    standin_->clearScenario();
    ASSERT_TRUE(runUntil([&] { return state().captureButtonState() == State::kWaitingForFace; }, 1000));
  }
}

// Nothing to upload or nothing to report: the host still gets a well-formed
// message with an error object, and the page starts a new attempt by itself.
TEST_F(CaptureLivenessPageTest, NothingToUploadSendsAnErrorAndStartsANewAttempt) {
  struct Case {
    const char* name;
    QString livenessType;
    bool recordingFault;
    FaceScene during;
    int statusCode;
    bool video, image;  // paths in the message
  };
  // Each case sends no partner call: -3 for an unknown liveness type (both files named), -4 when
  // the recording fails (neither), and -5 when no face was seen while recording (video only).
  const Case cases[] = {
      {"unknown_liveness_type", QStringLiteral("OPEN_ACCOUNT"), false, FaceScene::Frontal, -3, true, true},
      {"no_video_file", kOpenCard, true, FaceScene::Frontal, -4, false, false},
      {"no_face_image", kRegisterFaceId, false, FaceScene::NoFace, -5, true, false},
  };
  openPage();  // the host answers nothing
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    configure(c.livenessType);
    // The fault is set on the front camera before recording and cleared after the case, so the
    // next case records normally.
    frontCamera().setRecordingFault(c.recordingFault);
    standin_->clearRequests();
    fakeHost_->clear();
    const QPointer<QObject> camera = recording_->camera()->controllerObject();
    recordAndSend(c.during);
    EXPECT_TRUE(partnerRequests().empty());
    const std::vector<Json> sent = messages();
    ASSERT_EQ(sent.size(), 1u);
    expectForm(sent[0]);
    EXPECT_EQ(sent[0]["liveness"]["video"].get<std::string>().empty(), !c.video) << sent[0].dump();
    EXPECT_EQ(sent[0]["liveness"]["image"].get<std::string>().empty(), !c.image) << sent[0].dump();
    const Json& answer = sent[0]["data"]["liveness"];
    // The error object holds statusCode then statusMessage and nothing else.
    EXPECT_EQ(keysOf(answer), (std::vector<std::string>{"statusCode", "statusMessage"}));
    EXPECT_EQ(answer["statusCode"], c.statusCode);
    frontCamera().setRecordingFault(false);
    expectNewAttempt(camera);
  }
}

TEST_F(CaptureLivenessPageTest, CloseButtonClosesTheModuleOrStartsAgainWhenTheHostRefuses) {
  struct Case {
    const char* name;
    Platform platform;
    std::optional<bridge::MethodResult> closeAnswer;
    bool closed;
  };
  // With Platform::Other no close answer is set and the module still closes; on iOS the host's
  // close answer decides, and an error keeps the module open.
  const Case cases[] = {
      {"android", Platform::Other, std::nullopt, true},
      {"ios_host_agrees", Platform::IOS, bridge::MethodResult::success(bridge::Value("true")), true},
      {"ios_host_fails", Platform::IOS, bridge::MethodResult::error("UNAVAILABLE"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    configure(kOpenCard, c.platform);
    if (c.closeAnswer) fakeHost_->answer("close", "close", *c.closeAnswer);
    openPage();
    ASSERT_TRUE(showUntilState(FaceScene::Frontal, State::kFaceValid));
    fakeHost_->clear();
    tapItem(QStringLiteral("closeTap"));
    run(100);
    if (c.closed) {
      // Closing also clears the page state: waiting for a face, with an empty message.
      EXPECT_EQ(NavigatorHelper::history().last(), QStringLiteral("/"));
      EXPECT_EQ(fakeHost_->callNames().back(), "platform/SystemNavigator.pop");
      EXPECT_EQ(state().captureButtonState(), State::kWaitingForFace);
      EXPECT_TRUE(state().livenessMessage().isEmpty());
    } else {
      // The module stays open: the page sets its camera up again and waits for a face.
      EXPECT_EQ(NavigatorHelper::history().last(), kPage);
      run(700);
      EXPECT_TRUE(recording_->camera()->isCameraInitialized());
      EXPECT_TRUE(showUntilState(FaceScene::Frontal, State::kFaceValid));
    }
    show(FaceScene::NoFace);
  }
}

// The system back action during the recording, from the window or from the
// host: the page's own clean-up runs before the closing sequence (recording,
// countdown and camera stopped, state cleared), so while an iOS host still
// decides on "close" the recording cannot end in a capture result message.
TEST_F(CaptureLivenessPageTest, SystemBackStopsTheRecordingBeforeTheModuleCloses) {
  const struct {
    const char* name;
    bool fromHost;
  } cases[] = {{"window", false}, {"host", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    configure(kRegisterFaceId, Platform::IOS);
    // The close answer is held back, so the iOS host's decision stays pending while the test
    // checks that recording and upload stopped.
    fakeHost_->holdAnswers("close");
    openPage();
    ASSERT_TRUE(showUntilState(FaceScene::Frontal, State::kFaceValid));
    tapItem(QStringLiteral("captureTap"));
    ASSERT_TRUE(runUntil([&] { return state().captureButtonState() == State::kRecording; }, 1000));
    // 1.5 s into the recording, well before it would end by itself.
    run(1500);
    fakeHost_->clear();
    standin_->clearRequests();
    if (c.fromHost)
      root_->module().handleBackAction();  // the host's "popRoute"
    else
      app_->pageStack()->systemBack();
    run(100);
    ASSERT_FALSE(fakeHost_->callNames().empty());
    // The host's close call must come before any other call made after the back action.
    EXPECT_EQ(fakeHost_->callNames().front(), "close/close") << "the host is asked first";
    ASSERT_FALSE(recording_.isNull());
    EXPECT_FALSE(recording_->camera()->isCameraInitialized()) << "camera released";
    EXPECT_EQ(state().captureButtonState(), State::kWaitingForFace);
    EXPECT_TRUE(state().livenessMessage().isEmpty());
    run(10000);  // longer than the recording would have taken
    EXPECT_TRUE(messages().empty()) << "a capture result message after the customer went back";
    EXPECT_TRUE(partnerRequests().empty()) << "an upload after the customer went back";
    // Releasing the held answer with "true" lets the closing finish: history back at "/" and the
    // system navigator popped.
    ASSERT_TRUE(fakeHost_->release(bridge::MethodResult::success(bridge::Value("true"))));
    run(100);
    EXPECT_EQ(NavigatorHelper::history().last(), QStringLiteral("/"));
    EXPECT_EQ(fakeHost_->callNames().back(), "platform/SystemNavigator.pop");
    fakeHost_.reset();  // answers no longer held back
    // The new FakeHost is attached to the root's channels like the old one, so the next case
    // starts with no answers held.
    fakeHost_ = std::make_unique<FakeHost>(root_->services().channels());
    show(FaceScene::NoFace);
  }
}

}  // namespace
}  // namespace ekyc::testing
