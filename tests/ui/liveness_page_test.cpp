// The face video pages over the stand-in, with the real face detector, the
// demo face classifier and the simulated front camera showing pictures made
// from the shared portraits; timers and camera frames on the virtual clock,
// engine replies and network answers waited for on the event loop.
#include <QPointer>
#include <QTest>

#include "bridge/value_qt.h"
#include "capture/face_video_camera.h"
#include "face_page_fixture.h"
#include "helpers/navigator_helper.h"
#include "platform/audio_player.h"
#include "platform/simulated_camera.h"
#include "shell/state_registry.h"
#include "standin_service.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"
#include "step_three/liveness_recording.h"

namespace ekyc::testing {
namespace {

using demo_pictures::FacePictures;
using demo_pictures::FaceScene;
using State = EKycStepThreeLivenessNotifier;

const QString kPage = QStringLiteral("/step_three_liveness");
const QString kInstruction = QStringLiteral("/step_three_liveeness_instruction");
const QString kPrecheck = QStringLiteral("REGISTER_eKYC_OCR_CMND_BACK_precheck_fail");

QString sound(const char* name) { return QStringLiteral("assets/sounds/") + QLatin1String(name); }

class LivenessPageTest : public FacePageTest {
protected:
  void SetUp() override {
    std::string why;
    if (!pictures(&why)) GTEST_SKIP() << "shared portraits or face model absent: " << why;
    PageTest::SetUp();
    // A lead with a session token: the phone ending in 7 gets one at once.
    openStepOne();
    submitStepOne(QStringLiteral("0912345677"), QStringLiteral("012345678901"));
    ASSERT_TRUE(waitUntil([&] { return services().data().getValue().has_value(); }));
    settle();
    takeDeviceCameras();
    show(FaceScene::NoFace);
  }

  State& state() { return services().states().get<State>(); }
  // Every state number and text the page went through, in order, without repeats.
  void recordStates() {
    QObject::connect(&state(), &State::changed, &state(), [this] {
      if (states_.isEmpty() || states_.last() != state().captureButtonState()) states_ << state().captureButtonState();
      if (messages_.isEmpty() || messages_.last() != state().livenessMessage()) messages_ << state().livenessMessage();
    });
  }
  QList<int> states_;
  QStringList messages_;
  const QStringList& played() {
    return static_cast<platform::SimulatedAudioPlayerFactory&>(services().audioPlayers()).log().played;
  }
  ekyc_sdk::FaceValidation* engine() const override { return recording_ ? recording_->camera()->engine() : nullptr; }

  // Opens the face video page (from the instruction page when asked) and
  // waits until the engine takes frames and the reset has run.
  void openPage(bool viaInstruction = false) {
    if (viaInstruction) {
      NavigatorHelper::pushNamed(kInstruction);
      settle();
      scrollTo(need(QStringLiteral("startButton")));
      tapItem(QStringLiteral("startButton"));
    } else {
      NavigatorHelper::pushNamed(kPage);
    }
    settle();
    recording_ = need(QStringLiteral("livenessPage"))->findChild<LivenessRecording*>();
    ASSERT_NE(recording_, nullptr);
    awaitEngine();
    run(700);
    ASSERT_EQ(state().captureButtonState(), State::kWaiting);
    ASSERT_TRUE(recording_->camera()->isCameraInitialized());
  }

  // An item of the face video page, shown or not.
  QQuickItem* pageItem(const char* name) {
    QQuickItem* page = need(QStringLiteral("livenessPage"));
    QQuickItem* item = page ? page->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
    if (!item) ADD_FAILURE() << "no item " << name;
    static QQuickItem none;
    return item ? item : &none;
  }
  // Scrolls the page so that the item is on screen.
  void scrollTo(QQuickItem* item) {
    for (QQuickItem* p = item ? item->parentItem() : nullptr; p; p = p->parentItem())
      if (p->inherits("QQuickFlickable")) {
        const qreal bottom = item->mapToItem(p->property("contentItem").value<QQuickItem*>(), QPointF(0, item->height())).y();
        p->setProperty("contentY", std::max<qreal>(0, bottom - p->height() + 8));
        settle();
        return;
      }
  }
  // Runs until the page's state is s (at most ms of virtual time).
  bool runUntilState(int s, int ms) {
    return runUntil([&] { return state().captureButtonState() == s; }, ms);
  }
  // Shows a scene and runs until the message is the given one.
  bool showUntilMessage(FaceScene scene, const QString& message, int ms = 4000) {
    show(scene);
    return runUntil([&] { return state().livenessMessage() == message; }, ms);
  }
  QStringList precheckData() {
    QStringList out;
    for (const auto& c : fakeHost_->callsOn("event"))
      if (c.method == kPrecheck.toStdString()) out << bridge::toQString(c.argument);
    return out;
  }
  // A valid face, the countdown, the recording (with the given scenes during
  // it) and the upload, until the answer has been handled.
  void recordVideo() {
    ASSERT_TRUE(showUntilMessage(FaceScene::Frontal, LivenessRecording::kValidFace));
    ASSERT_TRUE(runUntilState(State::kRecording, 6000));
    finishRecording();
  }
  // Runs until the recording has ended and the upload has been answered.
  void finishRecording(int ms = 10000) {
    for (int t = 0; t < ms && state().captureButtonState() == State::kRecording; t += 100) run(100);
    ASSERT_TRUE(waitUntil([&] { return state().captureButtonState() != State::kUploading; }, 30000));
    settle();
    show(FaceScene::NoFace);  // the customer steps away: a retry waits for the face
  }
  QString topDialog() { return app_->alerts()->topKey(); }
  void chooseOnTopDialog(int action) {
    const QVariantList dialogs = app_->alerts()->dialogs();
    ASSERT_FALSE(dialogs.isEmpty());
    app_->alerts()->choose(dialogs.last().toMap().value(QStringLiteral("id")).toInt(), action);
    settle();
  }

  QPointer<LivenessRecording> recording_;
};

TEST_F(LivenessPageTest, CoveredFacesGiveTheirTextEventAndPrompt) {
  openPage();
  struct Case {
    FaceScene scene;
    const char* text;
    const char* eventKey;
    const char* prompt;
  };
  const Case cases[] = {
      {FaceScene::Mask, "Hãy bỏ khẩu trang", "Face_covered", "no_mask.mp3"},
      {FaceScene::NoFace, "Đưa mặt vào khung hình", "No_Face", "no_face.mp3"},
      {FaceScene::Cover, "Khuôn mặt bị che", "Face_covered", "cover.mp3"},
      {FaceScene::TwoFaces, "Nhiều khuôn mặt trong hình", "Many_Faces", "two_face.mp3"},
      {FaceScene::Sunglasses, "Hãy bỏ kính", "Face_covered", "sunglasses.mp3"},
      {FaceScene::SmallFace, "Đưa mặt lại gần hơn", "Closer_Face", "closer.mp3"},
      {FaceScene::Hand, "Khuôn mặt bị che", "Face_covered", "cover.mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(demo_pictures::sceneName(c.scene));
    run(1600);  // the last prompt has ended
    fakeHost_->clear();
    ASSERT_TRUE(showUntilMessage(c.scene, QString::fromUtf8(c.text)));
    EXPECT_EQ(textOf(need(QStringLiteral("livenessMessage"))), QString::fromUtf8(c.text));
    EXPECT_TRUE(precheckData().contains(QStringLiteral("{\"dataArray\": [{\"") + QLatin1String(c.eventKey) +
                                        QStringLiteral("\": \"\"}]}")))
        << precheckData().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(played().last(), sound(c.prompt));
    EXPECT_EQ(state().captureButtonState(), State::kWaiting);
  }
}

TEST_F(LivenessPageTest, APromptIsNotRepeatedUntilAnotherWasPlayed) {
  openPage();
  run(3000);  // nobody in view: NO_FACE verdicts, three seconds of them
  EXPECT_EQ(played().count(sound("no_face.mp3")), 1);
  ASSERT_TRUE(showUntilMessage(FaceScene::Mask, QStringLiteral("Hãy bỏ khẩu trang")));
  run(1600);
  ASSERT_TRUE(showUntilMessage(FaceScene::NoFace, LivenessRecording::kPutFaceInFrame));
  run(1600);
  EXPECT_EQ(played().count(sound("no_face.mp3")), 2);
}

TEST_F(LivenessPageTest, AcceptedVideoOpensStepFourPointOne) {
  recordStates();
  openPage(/*viaInstruction*/ true);
  run(1600);  // the "no face" prompt has ended
  ASSERT_TRUE(showUntilMessage(FaceScene::Frontal, LivenessRecording::kValidFace));
  EXPECT_TRUE(precheckData().contains(QStringLiteral("{\"dataArray\": []}")));
  EXPECT_TRUE(played().contains(sound("intro.mp3")));
  run(400);
  ASSERT_EQ(state().captureButtonState(), State::kCountdown);
  QQuickItem* countDown = need(QStringLiteral("countDown"));
  EXPECT_TRUE(countDown->isVisible());
  EXPECT_EQ(textOf(countDown), QStringLiteral("3"));
  EXPECT_EQ(countDown->property("font").value<QFont>().pixelSize(), 80);
  QStringList shown;
  for (int i = 0; i < 50 && state().captureButtonState() == State::kCountdown; ++i) {
    if (shown.isEmpty() || shown.last() != textOf(countDown)) shown << textOf(countDown);
    run(100);
  }
  EXPECT_EQ(shown, (QStringList{"3", "2", "1", "0"}));
  ASSERT_TRUE(runUntilState(State::kRecording, 2000));
  EXPECT_FALSE(pageItem("closeButton")->isVisible());
  EXPECT_FALSE(pageItem("switchCameraButton")->isVisible());
  EXPECT_FALSE(pageItem("zoomAnimation")->isVisible());
  QQuickItem* badge = need(QStringLiteral("recordingBadge"));
  EXPECT_TRUE(badge->isVisible());
  QStringList seconds;
  for (int i = 0; i < 100 && state().captureButtonState() == State::kRecording; ++i) {
    const QString s = textOf(badge->findChild<QQuickItem*>(QStringLiteral("recordSeconds")));
    if (seconds.isEmpty() || seconds.last() != s) seconds << s;
    run(100);
  }
  EXPECT_EQ(seconds, (QStringList{"00:07", "00:06", "00:05", "00:04", "00:03", "00:02", "00:01", "00:00"}));
  ASSERT_TRUE(waitUntil([&] { return state().captureButtonState() != State::kUploading; }, 30000));
  run(200);  // the camera is released, then step 4.1 opens
  ASSERT_EQ(NavigatorHelper::history().last(), QStringLiteral("/step_four_point_one"))
      << "history " << NavigatorHelper::history().join(QLatin1Char(' ')).toStdString() << ", states "
      << ::testing::PrintToString(states_) << ", dialogs " << app_->alerts()->dialogs().size();
  settle();
  run(1000);  // verdicts still on their way change nothing
  EXPECT_EQ(states_.mid(states_.indexOf(State::kCountdown)),
            (QList<int>{State::kCountdown, State::kStartingRecording, State::kRecording, State::kUploading,
                        State::kWaiting, State::kFinished}));
  EXPECT_EQ(messages_.mid(messages_.size() - 2), (QStringList{LivenessRecording::kProcessing, LivenessRecording::kSuccess}));
  EXPECT_EQ(played().last(), sound("uploading.mp3"));
  EXPECT_EQ(requestsTo("pid/liveness"), 1);
  const QStringList events = eventNames();
  EXPECT_EQ(events.mid(events.indexOf(QStringLiteral("REGISTER_eKYC_VIDEO_START"))),
            (QStringList{"REGISTER_eKYC_VIDEO_START", "reg_ekyc_liveness_start", "REGISTER_eKYC_VIDEO"}));
  // The recording was released; coming back from step 4.1 sets the camera up again.
  EXPECT_FALSE(recording_->camera()->isCameraInitialized());
  NavigatorHelper::pop();
  settle();
  run(100);
  EXPECT_TRUE(recording_->camera()->isCameraInitialized());
}

TEST_F(LivenessPageTest, TheThirdRejectionAlsoShowsTheAttemptsDialogUnderTheFailureDialog) {
  standin_->service().setVideoVerdicts({standin::StandinService::VideoVerdict::Reject,
                                        standin::StandinService::VideoVerdict::RejectWithoutMessage,
                                        standin::StandinService::VideoVerdict::Reject,
                                        standin::StandinService::VideoVerdict::Reject});
  openPage();
  struct Attempt {
    const char* message;
    bool attemptsDialog;
    const char* startEvent;
  };
  const Attempt attempts[] = {
      {"Khuôn mặt trong video không khớp với ảnh trên giấy tờ, vui lòng quay lại", false, "REGISTER_eKYC_VIDEO_START"},
      {"Không nhận diện được khuôn mặt, vui lòng thử lại", false, "REGISTER_eKYC_VIDEO_RETRY"},
      {"Khuôn mặt trong video không khớp với ảnh trên giấy tờ, vui lòng quay lại", true, "REGISTER_eKYC_VIDEO_RETRY"},
      {"Khuôn mặt trong video không khớp với ảnh trên giấy tờ, vui lòng quay lại", false, "REGISTER_eKYC_VIDEO_RETRY"},
  };
  int attempt = 0;
  for (const Attempt& a : attempts) {
    SCOPED_TRACE(++attempt);
    fakeHost_->clear();
    recordVideo();
    EXPECT_EQ(state().captureButtonState(), State::kInactive);
    EXPECT_EQ(recording_->livenessErrorCount(), attempt);
    EXPECT_TRUE(eventNames().contains(QString::fromUtf8(a.startEvent)));
    EXPECT_EQ(eventNames().contains(QStringLiteral("reg_ekyc_liveness_start")), attempt == 1);
    const QVariantList dialogs = app_->alerts()->dialogs();
    ASSERT_EQ(dialogs.size(), a.attemptsDialog ? 2 : 1);
    const QVariantMap failure = dialogs.last().toMap();
    EXPECT_EQ(failure.value(QStringLiteral("key")).toString(), LivenessRecording::kVideoErrorDialogKey);
    EXPECT_EQ(failure.value(QStringLiteral("paragraphs")).toStringList(), QStringList{QString::fromUtf8(a.message)});
    if (a.attemptsDialog) {
      EXPECT_EQ(dialogs.first().toMap().value(QStringLiteral("key")).toString(), LivenessRecording::kAttemptsDialogKey);
      // Nothing goes on in state 0 until the customer chooses.
      run(2000);
      EXPECT_EQ(state().captureButtonState(), State::kInactive);
      chooseOnTopDialog(0);  // "Thử lại" on the failure dialog
      ASSERT_EQ(topDialog(), LivenessRecording::kAttemptsDialogKey);
      // The attempts dialog stays; the customer may still retry behind it.
      app_->alerts()->dismiss(app_->alerts()->dialogs().first().toMap().value(QStringLiteral("id")).toInt());
    } else {
      chooseOnTopDialog(0);  // "Thử lại"
    }
    ASSERT_TRUE(runUntilState(State::kWaiting, 1000));
    EXPECT_EQ(state().livenessMessage(), LivenessRecording::kPutFaceInFrame);
  }
}

TEST_F(LivenessPageTest, AttemptsDialogClosesBackToStepOne) {
  standin_->service().setVideoVerdicts(QList<standin::StandinService::VideoVerdict>(
      3, standin::StandinService::VideoVerdict::Reject));
  openPage();
  for (int i = 0; i < 3; ++i) {
    recordVideo();
    if (i < 2) {
      chooseOnTopDialog(0);
      ASSERT_TRUE(runUntilState(State::kWaiting, 1000));
    }
  }
  chooseOnTopDialog(1);  // "Bỏ qua": the failure dialog goes, the page closes
  ASSERT_EQ(topDialog(), LivenessRecording::kAttemptsDialogKey);
  chooseOnTopDialog(0);  // "Đóng"
  EXPECT_TRUE(topUrl().endsWith(QLatin1String("EKycStepOne.qml"))) << topUrl().toStdString();
  EXPECT_EQ(NavigatorHelper::history().last(), QStringLiteral("/step_one"));
}

TEST_F(LivenessPageTest, UploadFaultsCountAsRejections) {
  struct Case {
    const char* name;
    standin::Scenario scenario;
    int advanceMs;  // virtual time let pass while the upload hangs
    const char* message;
  };
  standin::Scenario dropped;
  dropped.pathContains = "pid/liveness";
  dropped.drop = true;
  standin::Scenario silent;
  silent.pathContains = "pid/liveness";
  silent.silent = true;
  standin::Scenario unreadable;
  unreadable.pathContains = "pid/liveness";
  unreadable.body = QByteArray("<html>bad gateway</html>");
  const Case cases[] = {
      {"dropped connection", dropped, 0, "Đã có lỗi xảy ra, vui lòng thử lại"},
      {"no answer in time", silent, 121000, "Time out"},
      {"answer not JSON", unreadable, 0, "Không nhận diện được khuôn mặt, vui lòng thử lại"},
  };
  openPage();
  int attempt = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin_->setScenario(c.scenario);
    const int before = requestsTo("pid/liveness");
    ASSERT_TRUE(showUntilMessage(FaceScene::Frontal, LivenessRecording::kValidFace));
    ASSERT_TRUE(runUntilState(State::kRecording, 6000));
    for (int t = 0; t < 10000 && state().captureButtonState() == State::kRecording; t += 100) run(100);
    if (c.advanceMs) {
      ASSERT_TRUE(waitUntil([&] { return requestsTo("pid/liveness") > before; }));
      settle();
      ASSERT_EQ(state().captureButtonState(), State::kUploading);
      clock_->advance(c.advanceMs);
    }
    ASSERT_TRUE(waitUntil([&] { return state().captureButtonState() != State::kUploading; }, 30000));
    settle();
    show(FaceScene::NoFace);
    ++attempt;
    EXPECT_EQ(state().captureButtonState(), State::kInactive);
    EXPECT_EQ(recording_->livenessErrorCount(), attempt);
    const QVariantMap failure = app_->alerts()->dialogs().last().toMap();
    EXPECT_EQ(failure.value(QStringLiteral("paragraphs")).toStringList(), QStringList{QString::fromUtf8(c.message)});
    standin_->clearScenario();
    while (app_->alerts()->isOpen()) chooseOnTopDialog(0);
    ASSERT_TRUE(runUntilState(State::kWaiting, 1000));
  }
}

TEST_F(LivenessPageTest, GuidanceFollowsTheTurnedAndMirroredFaces) {
  openPage();
  ASSERT_TRUE(showUntilMessage(FaceScene::Frontal, LivenessRecording::kValidFace));
  ASSERT_TRUE(runUntilState(State::kRecording, 6000));
  // The step is spoken with the verdict after the one that changed it.
  run(1500);
  EXPECT_EQ(recording_->livenessStep(), 1);
  EXPECT_TRUE(played().contains(sound("center.mp3")));
  EXPECT_TRUE(showUntilMessage(FaceScene::Frontal, QStringLiteral("Quay sang trái"), 2000));
  // The engine signs the head turn for the first camera of the list (the
  // back camera), so the mirrored portrait reads below -50 and the turned
  // one above 50: "Quay sang phải", then "Giữ nguyên khuôn mặt", final.
  show(FaceScene::Mirrored);
  run(700);
  EXPECT_EQ(recording_->livenessStep(), 2);
  EXPECT_TRUE(showUntilMessage(FaceScene::Mirrored, QStringLiteral("Quay sang phải"), 2000));
  show(FaceScene::Turned);
  run(700);
  EXPECT_EQ(recording_->livenessStep(), 3);
  EXPECT_TRUE(showUntilMessage(FaceScene::Frontal, QStringLiteral("Giữ nguyên khuôn mặt"), 2000));
  run(1000);
  EXPECT_EQ(recording_->livenessStep(), 3);
  EXPECT_EQ(state().captureButtonState(), State::kRecording);
  // Liveness verdicts are not acted on while recording.
  show(FaceScene::Mask);
  run(700);
  EXPECT_EQ(state().livenessMessage(), QStringLiteral("Giữ nguyên khuôn mặt"));
}

struct CloseCase {
  const char* name;
  QStringList behind;  // routes opened before the page
  QString expectedRoute;
};

class LivenessCloseTest : public LivenessPageTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(LivenessCloseTest, CloseButtonGoesBackByTheRouteRule) {
  for (const QString& route : GetParam().behind) NavigatorHelper::pushNamed(route);
  settle();
  openPage();
  tapItem(QStringLiteral("closeButton"));
  run(100);
  EXPECT_EQ(NavigatorHelper::history().last(), GetParam().expectedRoute);
  EXPECT_FALSE(topUrl().endsWith(QLatin1String("EKycStepThreeLiveness.qml")));
  EXPECT_TRUE(waitUntil([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return recording_.isNull();
  }, 2000)) << "the page is still there";
}

INSTANTIATE_TEST_SUITE_P(
    Routes, LivenessCloseTest,
    ::testing::Values(CloseCase{"review_and_instruction_behind",
                                {"/step_three_back_camera_review", "/step_three_liveeness_instruction"},
                                "/step_three_liveeness_instruction"},
                      CloseCase{"review_behind_instruction_not", {"/step_three_back_camera_review"},
                                "/step_three_liveeness_instruction"},
                      CloseCase{"no_review_behind", {"/step_three"}, "/step_three"}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(LivenessPageTest, SwitchChangesTheCameraAndTellsTheEngine) {
  openPage();
  ASSERT_EQ(recording_->camera()->selectedCameraIndex(), 1);
  EXPECT_TRUE(need(QStringLiteral("switchCameraButton"))->isVisible());
  tapItem(QStringLiteral("switchCameraButton"));
  run(100);
  EXPECT_EQ(recording_->camera()->selectedCameraIndex(), 0);
  EXPECT_EQ(recording_->camera()->engine()->sdkConfig().cameraDescription.name, "0");
  EXPECT_TRUE(recording_->camera()->isCameraInitialized());
  EXPECT_FALSE(recording_->camera()->frontCamera());
}


// Phones with fewer cameras than the usual pair: no index error, a clear
// message with none, no switch button with one, and the close button works.
TEST_F(LivenessPageTest, FewerCamerasThanAPair) {
  const std::vector<ekyc_sdk::CameraDescription> all = services().session().cameras;
  struct Case {
    int cameras;
    QString message;
    bool initialised;
  };
  const Case cases[] = {{0, LivenessRecording::kNoCameraOnDevice, false}, {1, LivenessRecording::kPutFaceInFrame, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cameras);
    services().session().cameras.assign(all.begin(), all.begin() + c.cameras);
    NavigatorHelper::pushNamed(kPage);
    settle();
    recording_ = need(QStringLiteral("livenessPage"))->findChild<LivenessRecording*>();
    ASSERT_NE(recording_, nullptr);
    run(700);
    EXPECT_EQ(state().captureButtonState(), State::kWaiting);
    EXPECT_EQ(state().livenessMessage(), c.message);
    EXPECT_EQ(recording_->camera()->isCameraInitialized(), c.initialised);
    EXPECT_EQ(recording_->camera()->selectedCameraIndex(), 0);
    EXPECT_FALSE(pageItem("switchCameraButton")->isVisible());
    EXPECT_TRUE(pageItem("closeButton")->isVisible());
    tapItem(QStringLiteral("closeButton"));
    run(100);
    EXPECT_EQ(NavigatorHelper::history().last(), QStringLiteral("/step_three"));
  }
}

TEST_F(LivenessPageTest, InactiveAppReleasesTheCameraAndResumeSetsItUpAgain) {
  openPage();
  auto& lifecycle = services().lifecycle();
  lifecycle.set(platform::AppLifecycleState::Inactive);
  run(100);
  EXPECT_FALSE(recording_->camera()->isCameraInitialized());
  EXPECT_EQ(recording_->camera()->controller(), nullptr);
  lifecycle.set(platform::AppLifecycleState::Resumed);
  run(100);
  EXPECT_TRUE(recording_->camera()->isCameraInitialized());
  // The frames reach the engine again: a valid face still starts the countdown.
  run(1600);
  ASSERT_TRUE(showUntilMessage(FaceScene::Frontal, LivenessRecording::kValidFace));
}

}  // namespace
}  // namespace ekyc::testing
