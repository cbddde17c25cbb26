/*
 * Drives the face video page from first verdict to upload. While the shared capture state is
 * kWaiting, the engine's liveness verdicts become texts, events and sound prompts. The first VALID
 * verdict starts a one-second-interval countdown; when it ends the camera records, detection
 * verdicts move livenessStep_ through the head-turn guidance, and the end of recording_ stops the
 * video and uploads it. The capture state and the guidance text live in the notifier taken from
 * the service registry, where its other readers see them; this object's own counters reach QML
 * through changed. Camera and network callbacks hold a QPointer and do nothing once the object is
 * gone.
 */
#include "step_three/liveness_recording.h"

#include <cmath>

#include "api/api_helper.h"
#include "api/models/json_reader.h"
#include "api/models/response/capture_response_models.h"
#include "common/log.h"
#include "core/services.h"
#include "helpers/event_helper.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "shell/state_registry.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"

namespace ekyc {
namespace {

using State = EKycStepThreeLivenessNotifier;

// Routes used only to leave the page: the first three by close, kStepOne by the attempts dialog.
const QString kStepThree = QStringLiteral("/step_three");
const QString kInstruction = QStringLiteral("/step_three_liveeness_instruction");
const QString kBackReview = QStringLiteral("/step_three_back_camera_review");
const QString kStepOne = QStringLiteral("/step_one");

// Back to a route: pop to it when it is behind, else open it in place of the page.
void goBackTo(const QString& route) {
  // Popping keeps the existing page and everything below it; replacing is the fallback when the
  // route is not in the stack at all.
  if (NavigatorHelper::contains(route)) NavigatorHelper::popUntil(route);
  else NavigatorHelper::pushReplacementNamed(route);
}

}  // namespace

// Names are compared exactly and case-sensitively. COVER and HAND share one reaction, and VALID
// has no event key. An unknown name gives an empty reaction, which blanks the message and plays
// nothing.
LivenessRecording::VerdictReaction LivenessRecording::reactionTo(std::string_view name) {
  const auto sound = [](const char* file) { return QStringLiteral("assets/sounds/") + QLatin1String(file); };
  if (name == "MASK") return {QStringLiteral("Hãy bỏ khẩu trang"), QStringLiteral("Face_covered"), sound("no_mask.mp3")};
  if (name == "COVER" || name == "HAND")
    return {QStringLiteral("Khuôn mặt bị che"), QStringLiteral("Face_covered"), sound("cover.mp3")};
  if (name == "SUNGLASSES") return {QStringLiteral("Hãy bỏ kính"), QStringLiteral("Face_covered"), sound("sunglasses.mp3")};
  if (name == "TWO_FACE")
    return {QStringLiteral("Nhiều khuôn mặt trong hình"), QStringLiteral("Many_Faces"), sound("two_face.mp3")};
  if (name == "SMALL_FACE")
    return {QStringLiteral("Đưa mặt lại gần hơn"), QStringLiteral("Closer_Face"), sound("closer.mp3")};
  if (name == "NO_FACE") return {kPutFaceInFrame, QStringLiteral("No_Face"), sound("no_face.mp3")};
  if (name == "VALID") return {kValidFace, {}, sound("intro.mp3")};
  return {};
}

// Only steps -1, 1, 2 and 3 have guidance; step 0 (the value resetState sets) and any other number
// give an empty reaction.
LivenessRecording::VerdictReaction LivenessRecording::guidanceFor(int step) {
  const auto sound = [](const char* file) { return QStringLiteral("assets/sounds/") + QLatin1String(file); };
  if (step < 0) return {QStringLiteral("Đưa mặt vào giữa khung hình"), {}, sound("center.mp3")};
  switch (step) {
    case 1: return {QStringLiteral("Quay sang trái"), {}, sound("turn_left.mp3")};
    case 2: return {QStringLiteral("Quay sang phải"), {}, sound("turn_right.mp3")};
    case 3: return {QStringLiteral("Giữ nguyên khuôn mặt"), {}, sound("stay_still.mp3")};
    default: return {};
  }
}

// Once recording starts the step is -1, and each valid detection picks the next step from the
// head-turn percent: below -50 gives 2, above 50 gives 3, anything else gives 1. Example: -1 with
// -70 becomes 2; 2 with 10 drops back to 1; 3 stays 3 whatever the percent.
int LivenessRecording::nextLivenessStep(int step, bool isValid, double percent) {
  if (!isValid || step >= 3) return step;
  if (percent < -50) return 2;
  if (percent > 50) return 3;
  return 1;  // also a head-turn value that is not a number
}

// Used when QML creates the page, with the current Services.
LivenessRecording::LivenessRecording(QObject* parent) : LivenessRecording(Services::current(), parent) {}

LivenessRecording::LivenessRecording(Services& services, QObject* parent)
    : QObject(parent),
      services_(services),
      notifier_(services.states().get<EKycStepThreeLivenessNotifier>()),
      camera_(std::make_unique<FaceVideoCamera>(services, FaceVideoCamera::Options{1, true})),
      recording_(services.scheduler()),
      startTimer_(services.scheduler()),
      resetTimer_(services.scheduler()),
      messageThrottler_(1000, services.scheduler()),
      stateThrottler_(300, services.scheduler()),
      stepMessageThrottler_(1000, services.scheduler()) {
  // QML bindings on this object's NOTIFY properties are re-read when the camera changes.
  connect(camera_.get(), &FaceVideoCamera::changed, this, &LivenessRecording::changed);
}

// Leaving the page by any way (its controls, a dialog, the system back)
// releases the camera, the engine, the sound and every timer.
LivenessRecording::~LivenessRecording() {
  // Throttlers and timers are stopped before audio and camera are dropped, because their callbacks
  // use both.
  messageThrottler_.dispose();
  stateThrottler_.dispose();
  stepMessageThrottler_.dispose();
  recording_.cancel();
  cancel(countDownTimer_);
  startTimer_.cancel();
  resetTimer_.cancel();
  audio_.reset();
  camera_.reset();
}

// The capture state is kept in the shared notifier rather than here, so the page's capture button
// reads the same value.
int LivenessRecording::state() const { return notifier_.captureButtonState(); }
void LivenessRecording::setState(int s) { notifier_.setSaptureButtonState(s); }
void LivenessRecording::setMessage(const QString& text) { notifier_.setLivenessMessage(text); }

// Only a live id is cancelled, but the id is zeroed in every case; startCountDown tests that zero
// before it starts a new countdown.
void LivenessRecording::cancel(platform::Scheduler::TimerId& timer) {
  if (timer) services_.scheduler().cancel(timer);
  timer = 0;
}

// started_ makes repeated calls do nothing, so cameras, audio player and engine are made once per
// object. The engine callbacks drop the detections, image and text arguments and pass on only the
// validity, the head-turn percent and the verdict name.
void LivenessRecording::start(double screenWidth, double screenHeight) {
  if (started_) return;
  started_ = true;
  camera_->takeCameras();
  audio_ = services_.makeAudioPlayer();
  camera_->createEngine(
      {screenWidth, screenHeight},
      [this](const std::vector<ekyc_sdk::Detection>&, const ekyc_sdk::RgbImage&, bool isValid, std::string_view,
             std::string_view, double percent) { onFaceDetectionCallback(isValid, percent); },
      [this](bool isValid, std::string_view name, std::string_view) { onFaceLivenessCallback(isValid, name); });
  // The reset waits twice: this timeout calls resetState, which waits kStartDelayMs again, so with
  // 300 ms the state is first reset about 600 ms after start.
  startTimer_.start(kStartDelayMs, [this] { resetState(); });
}

// Returns the page to waiting with step 0, the camera set up again, the notifier cleared, a fresh
// countdown of kCountDownFrom and recording_ reset; the failure dialog's retry comes here too.
void LivenessRecording::resetState() {
  resetTimer_.start(kStartDelayMs, [this] {
    livenessStep_ = 0;
    camera_->setUpCamera();
    notifier_.clearData();
    setMessage(camera_->cameraCount() == 0 ? kNoCameraOnDevice : kPutFaceInFrame);
    setState(State::kWaiting);
    recording_.reset();
    // Stops any countdown still running, so the next VALID verdict can start a new one.
    cancel(countDownTimer_);
    countDown_ = kCountDownFrom;
    emit changed();
  });
}

void LivenessRecording::switchCamera() { camera_->switchCamera(); }

void LivenessRecording::onFaceLivenessCallback(bool, std::string_view name) {
  // State 1 is set again while an accepted video's camera is released: the
  // verdicts still on their way must not start another recording.
  if (state() != State::kWaiting || accepted_) return;
  if (audio_) audio_->setVolume(1.0);
  const VerdictReaction r = reactionTo(name);
  // VALID sets its message at once and starts the countdown directly, while the state change goes
  // through stateThrottler_; startCountDown ignores the VALID verdicts that follow.
  if (name == "VALID") {
    setMessage(r.text);
    stateThrottler_.run([this] { setState(State::kCountdown); });
    startCountDown();
  }
  if (!r.prompt.isEmpty()) openAudio(r.prompt);
  // Every verdict, VALID included, also goes through messageThrottler_; an unknown name passes an
  // empty text here.
  messageThrottler_.run([this, text = r.text] { setMessage(text); });
  QList<EventKeyValue> data;
  // Only verdicts with an event key add data; VALID and unknown names still register
  // kPrecheckEvent, with an empty list.
  if (!r.eventKey.isEmpty()) data.append({r.eventKey, QString()});
  EventHelper::registerEvents(kPrecheckEvent, data);
}

void LivenessRecording::startCountDown() {
  if (countDownTimer_) return;  // one countdown at a time
  // Ticks each second. With kCountDownFrom 3, the first three ticks show 2, 1 and 0; the fourth
  // tick, about four seconds after VALID, stops the interval and asks for recording.
  countDownTimer_ = services_.scheduler().setInterval(
      [this] {
        if (countDown_ != 0) {
          --countDown_;
          emit changed();
          return;
        }
        // The timer is cancelled before the state moves on, so this tick is the last one even if
        // the recording then fails to start.
        cancel(countDownTimer_);
        setState(State::kStartingRecording);
        startVideoRecording();
      },
      1000);
}

void LivenessRecording::startVideoRecording() {
  // Only a countdown that reached its end may record; if a reset has changed the state in the
  // meantime, nothing happens.
  if (state() != State::kStartingRecording) return;
  platform::CameraController* c = camera_->controller();
  // Without an initialized controller an error toast is shown and the state stays
  // kStartingRecording; a recording already running is left alone.
  if (!c || !c->isInitialized()) return ToastHelper::showError(kNoCamera);
  if (c->isRecordingVideo()) return;
  QPointer<LivenessRecording> self(this);
  camera_->startVideoRecording([self](const platform::CameraResult& r) {
    if (!self) return;
    if (!r.ok()) {
      EKYC_LOG(Warning) << "recording did not start: " << r.errorText.toStdString();
      return ToastHelper::showError(kRecordingFailed);
    }
    // Any start after a rejected upload counts as a retry; only the first start reports the two
    // start events.
    if (self->livenessErrorCount_ != 0) {
      EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_VIDEO_RETRY"));
    } else {
      EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_VIDEO_START"));
      EventHelper::registerEventOnly(QStringLiteral("reg_ekyc_liveness_start"));
    }
    // The state becomes kRecording only once the camera confirms the start, and only then do
    // detection verdicts drive the guidance.
    self->setState(State::kRecording);
    self->startTimer();
  });
}

void LivenessRecording::startTimer() {
  // -1 shows the centring guidance first. recording_ then emits changed on each tick and calls
  // finishRecording when its time is up.
  livenessStep_ = -1;
  emit changed();
  recording_.start([this] { emit changed(); }, [this] { finishRecording(); });
}

void LivenessRecording::finishRecording() {
  QPointer<LivenessRecording> self(this);
  camera_->stopVideoRecording([self](const platform::CameraResult& r) {
    if (!self) return;
    // A failed stop or a missing file ends in kInactive with the failure dialog, and it does not
    // count as a rejection.
    if (!r.ok() || r.path.isEmpty()) {
      EKYC_LOG(Warning) << "recording gave no file: " << r.errorText.toStdString();
      self->setState(State::kInactive);
      return self->handleVideoError(kDefaultVideoError);
    }
    // The uploading prompt starts while the state is still kRecording, which openAudio allows, and
    // it interrupts any prompt still playing.
    self->openAudio(kUploadingSound);
    self->setMessage(kProcessing);
    self->setState(State::kUploading);
    api::ApiHelper(self->services_, self).uploadVideo(r.path, [self](api::HttpResult answer) {
      if (!self) return;
      // uploadVideo always answers: time-outs and failures are its own answers.
      self->onUploadAnswer(answer ? answer.value().body : QByteArray());
    });
  });
}

// The body is parsed as CaptureLivenessResponseModel and only status SUCCESS is an acceptance. The
// empty body passed for a call with no value goes through the same parsing.
void LivenessRecording::onUploadAnswer(const QByteArray& body) {
  std::optional<api::CaptureLivenessResponseModel> model;
  try {
    model = api::readRecord<api::CaptureLivenessResponseModel>(std::string_view(body.constData(), size_t(body.size())));
  } catch (const api::ReadError& e) {
    // An answer that cannot be read counts as a rejection with the default text.
    EKYC_LOG(Warning) << "video answer unreadable: " << e.what();
  }
  if (model && model->status == "SUCCESS") {
    // accepted_ is set before anything else, so verdicts that arrive while the camera is released
    // are ignored by both callbacks.
    accepted_ = true;
    EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_VIDEO"));
    setState(State::kWaiting);
    setMessage(kSuccess);
    QPointer<LivenessRecording> self(this);
    // The audio is dropped and kFinished set only after the camera is released; the next page is
    // then pushed, and the push's callback sets the camera up again.
    camera_->release([self] {
      if (!self) return;
      self->disposeAssetAudioPlayer();
      NavigatorHelper::pushNamedWithCallback([self] {
        if (self) self->camera_->setUpCamera();
      });
    });
    return;
  }
  // On a rejection, kInactive silences prompts, and the count drives both the retry event and the
  // attempts dialog.
  setState(State::kInactive);
  ++livenessErrorCount_;
  emit changed();
  // The test is an equality, so the attempts dialog appears only on the third rejection. That
  // rejection shows both dialogs, and a fourth shows only the error dialog.
  if (livenessErrorCount_ == kAttemptsLimit) showLivenessErrorDialog();
  // The server's message is shown when the answer was read and the message is not empty; otherwise
  // the default text is shown.
  const QString message = model ? QString::fromStdString(model->message) : QString();
  handleVideoError(message.isEmpty() ? kDefaultVideoError : message);
}

// Example: while turn_left plays, a centre prompt is dropped but kUploadingSound replaces it. Once
// nothing plays, turn_left is dropped again because it was the last one played, while center
// plays.
void LivenessRecording::openAudio(const QString& path) {
  const int s = state();
  if (s == State::kInactive || s == State::kFinished) return;
  if (audio_ && audio_->isPlaying()) {
    if (path != kUploadingSound) return;
  } else if (!lastPlayedSound_.isEmpty() && lastPlayedSound_ == path) {
    return;
  }
  // Every accepted prompt gets a new player; the old one is destroyed rather than reused.
  audio_.reset();
  audio_ = services_.makeAudioPlayer();
  lastPlayedSound_ = path;
  audio_->setVolume(1.0);
  audio_->play(path);
}

void LivenessRecording::disposeAssetAudioPlayer() {
  // kFinished makes openAudio refuse all prompts from here on; the player is muted, then dropped.
  setState(State::kFinished);
  if (audio_) audio_->setVolume(0.0);
  audio_.reset();
  camera_->stopImageStream();
}

void LivenessRecording::onFaceDetectionCallback(bool isValid, double percent) {
  if (state() != State::kRecording || accepted_) return;
  // The guidance is read for the step as it was before this verdict, so a new step's text and
  // prompt come with the next detection.
  const VerdictReaction r = guidanceFor(livenessStep_);
  const int next = nextLivenessStep(livenessStep_, isValid, percent);
  if (next != livenessStep_) {
    livenessStep_ = next;
    emit changed();
  }
  if (!r.prompt.isEmpty()) openAudio(r.prompt);
  // Step texts use their own throttler, separate from the verdict messages.
  stepMessageThrottler_.run([this, text = r.text] { setMessage(text); });
}

AlertSpec LivenessRecording::videoErrorDialog(const QString& message, std::function<void()> retry,
                                              std::function<void()> skip) {
  AlertSpec spec;
  spec.key = kVideoErrorDialogKey;
  spec.title = QStringLiteral("Thông báo");
  spec.paragraphs = {message};
  // Retry is the first action and skip the second; both dialogs share one title.
  spec.actions = {{QStringLiteral("Thử lại"), std::move(retry)}, {QStringLiteral("Bỏ qua"), std::move(skip)}};
  return spec;
}

AlertSpec LivenessRecording::attemptsDialog(std::function<void()> close) {
  AlertSpec spec;
  spec.key = kAttemptsDialogKey;
  spec.title = QStringLiteral("Thông báo");
  spec.paragraphs = {kAttemptsText};
  spec.actions = {{QStringLiteral("Đóng"), std::move(close)}};
  return spec;
}

// Retry runs resetState, so the next VALID verdict records again with a fresh countdown. Skip asks
// for the camera's release and pops the page straight after.
void LivenessRecording::handleVideoError(const QString& message) {
  QPointer<LivenessRecording> self(this);
  Alerts::show(videoErrorDialog(
      message,
      [self] {
        if (self) self->resetState();
      },
      [self] {
        if (!self) return;
        self->camera_->release();
        NavigatorHelper::pop();
      }));
}

void LivenessRecording::showLivenessErrorDialog() {
  // Closing the attempts dialog leaves the whole flow for step one.
  Alerts::show(attemptsDialog([] { goBackTo(kStepOne); }));
}

// The stack is checked when the release finishes, not when the button is tapped.
void LivenessRecording::close() {
  QPointer<LivenessRecording> self(this);
  camera_->release([self] {
    if (!self) return;
    goBackTo(NavigatorHelper::contains(kBackReview) ? kInstruction : kStepThree);
  });
}

}  // namespace ekyc
