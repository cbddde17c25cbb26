/*
 * Runs the partner face capture page. start takes the cameras and creates the face engine; its
 * liveness callback drives the waiting and valid states and the message through throttlers, and
 * capture starts a video recording once the face is valid. While recording, detection callbacks
 * advance livenessStep_, keep a qualifying face frame in the notifier and show step guidance. When
 * the recording ends, finishRecording writes the face image, and upload sends either the image or
 * the video depending on the configured liveness type. sendResult passes the answer to the host,
 * whose reply either closes the page to the splash route or schedules a new attempt. close and a
 * "true" reply set closing_ and stop every timer, and the callbacks check closing_ so nothing acts
 * once a way out has begun.
 */
#include "capture/capture_liveness_recording.h"

#include <QPointer>
#include <QQmlEngine>

#include "api/api_hux_helper.h"
#include "bridge/host_messages.h"
#include "capture/capture_liveness_notifier.h"
#include "capture/capture_result_message.h"
#include "capture/liveness_face_image.h"
#include "common/log.h"
#include "core/services.h"
#include "helpers/event_helper.h"
#include "helpers/i18n_helper.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "shell/closing_sequence.h"
#include "shell/state_registry.h"
#include "step_three/ekyc_step_three_notifier.h"
#include "step_three/liveness_recording.h"
#include "ui/page_stack.h"
#include "ui/ui_services.h"

namespace ekyc {
namespace {

using State = CaptureLivenessNotifier;

const QString kSplash = QStringLiteral("/");
const QString kPage = QStringLiteral("/capture_liveness");

QString text(const char* key) { return I18NHelper::getString(QLatin1String(key)); }

}  // namespace

// These local answers are used when nothing reaches the partner service. They go through the same
// result message as a real answer body.
QByteArray CaptureLivenessRecording::unknownLivenessTypeAnswer() {
  return QByteArrayLiteral("{\"statusCode\": -3, \"statusMessage\": \"Unknown liveness type\"}");
}
QByteArray CaptureLivenessRecording::noVideoAnswer() {
  return QByteArrayLiteral("{\"statusCode\": -4, \"statusMessage\": \"No video recorded\"}");
}
QByteArray CaptureLivenessRecording::noFaceImageAnswer() {
  return QByteArrayLiteral("{\"statusCode\": -5, \"statusMessage\": \"No face image\"}");
}

// Maps the engine's liveness names to text keys, with "COVER" and "HAND" sharing one. Any other
// name gives an empty key, which onFaceLivenessCallback turns into an empty message.
QString CaptureLivenessRecording::textKeyFor(std::string_view name) {
  if (name == "MASK") return QStringLiteral("capture_liveness_take_off_mask");
  if (name == "COVER" || name == "HAND") return QStringLiteral("capture_liveness_face_covered");
  if (name == "SUNGLASSES") return QStringLiteral("capture_liveness_take_off_sunglasses");
  if (name == "TWO_FACE") return QStringLiteral("capture_liveness_two_face");
  if (name == "SMALL_FACE") return QStringLiteral("capture_liveness_move_face_closer");
  if (name == "VALID") return QStringLiteral("capture_liveness_click_button_record");
  if (name == "NO_FACE") return QStringLiteral("capture_liveness_put_face_into_frame");
  return {};
}

// Step -1, set when recording starts, asks for the face in the center, and steps 1 to 3 have their
// own texts. Step 0 and any step above 3 have none, so no guidance is sent for them.
QString CaptureLivenessRecording::guidanceKeyFor(int step) {
  if (step < 0) return QStringLiteral("capture_liveness_face_center");
  switch (step) {
    case 1: return QStringLiteral("capture_liveness_turn_face_left");
    case 2: return QStringLiteral("capture_liveness_turn_face_right");
    case 3: return QStringLiteral("capture_liveness_keep_face_still");
    default: return {};
  }
}

bool CaptureLivenessRecording::takesFaceImage(int step, bool isValid, double percent) {
  // Steps up to 2 can supply the face image, step 3 and later never. For example, step 1, valid,
  // percent 30 qualifies, while percent 60 does not.
  return isValid && step < 3 && percent >= -50 && percent <= 50;  // false for a turn that is not a number
}

CaptureLivenessRecording::CaptureLivenessRecording(QObject* parent)
    : CaptureLivenessRecording(Services::current(), parent) {}

CaptureLivenessRecording::CaptureLivenessRecording(Services& services, QObject* parent)
    : QObject(parent),
      services_(services),
      notifier_(services.states().get<CaptureLivenessNotifier>()),
      camera_(std::make_unique<FaceVideoCamera>(services, FaceVideoCamera::Options{1, false})),
      recording_(services.scheduler()),
      startTimer_(services.scheduler()),
      resetTimer_(services.scheduler()),
      retryTimer_(services.scheduler()),
      messageThrottler_(1000, services.scheduler()),
      stateThrottler_(300, services.scheduler()),
      stepMessageThrottler_(1000, services.scheduler()) {
  connect(camera_.get(), &FaceVideoCamera::changed, this, &CaptureLivenessRecording::changed);
}

// Leaving the page by any way releases the camera, the engine and every timer.
CaptureLivenessRecording::~CaptureLivenessRecording() {
  // The timers and throttlers stop first, so no scheduled step calls into the camera after it is
  // reset.
  stopEverything();
  camera_.reset();
}

void CaptureLivenessRecording::stopEverything() {
  messageThrottler_.dispose();
  stateThrottler_.dispose();
  stepMessageThrottler_.dispose();
  recording_.cancel();
  startTimer_.cancel();
  resetTimer_.cancel();
  retryTimer_.cancel();
}

bool CaptureLivenessRecording::english() const {
  return services_.config().language() == QLatin1String("en");
}

int CaptureLivenessRecording::state() const { return notifier_.captureButtonState(); }
void CaptureLivenessRecording::setState(int s) { notifier_.setSaptureButtonState(s); }
void CaptureLivenessRecording::setMessage(const QString& t) { notifier_.setLivenessMessage(t); }

void CaptureLivenessRecording::start(double screenWidth, double screenHeight) {
  // A second call returns at once, so the cameras, engine, start timer and back handler are set up
  // once per object.
  if (started_) return;
  started_ = true;
  camera_->takeCameras();
  camera_->createEngine(
      {screenWidth, screenHeight},
      [this](const std::vector<ekyc_sdk::Detection>&, const ekyc_sdk::RgbImage& image, bool isValid, std::string_view,
             std::string_view, double percent) { onFaceDetectionCallback(image, isValid, percent); },
      [this](bool, std::string_view name, std::string_view) { onFaceLivenessCallback(name); });
  // This timer calls resetState, which starts its own kStartDelayMs timer, so the first waiting
  // state appears only after two delays.
  startTimer_.start(kStartDelayMs, [this] { resetState(); });
  // The system back action runs the close button's way out: the recording,
  // timers and camera stop before the module closes, so no capture result
  // message follows once the customer has gone back.
  if (QQmlEngine* engine = qmlEngine(this))
    if (ui::UiServices* ui = ui::UiServices::of(engine)) {
      QPointer<CaptureLivenessRecording> self(this);
      ui->pageStack()->setSystemBackHandler(this, [self] {
        if (!self) return false;
        self->close();
        return true;
      });
    }
}

void CaptureLivenessRecording::resetState() {
  resetTimer_.start(kStartDelayMs, [this] {
    // A reset still pending when closing began does nothing, so a late timer cannot undo a close.
    if (closing_) return;
    livenessStep_ = 0;
    camera_->setUpCamera();
    notifier_.clearData();
    setMessage(text("capture_liveness_put_face_into_frame"));
    setState(State::kWaitingForFace);
    recording_.reset();
    emit changed();
  });
}

void CaptureLivenessRecording::switchCamera() { camera_->switchCamera(); }

void CaptureLivenessRecording::onFaceLivenessCallback(std::string_view name) {
  const int s = state();
  // Liveness callbacks only steer the waiting and valid states. They are ignored while a recording
  // is starting, during recording and upload, and while closing.
  if ((s != State::kWaitingForFace && s != State::kFaceValid) || startingRecording_ || closing_) return;
  const int next = name == "VALID" ? State::kFaceValid : State::kWaitingForFace;
  const QString key = textKeyFor(name);
  // The state and the text each go through their own throttler, built with 300 and 1000
  // respectively.
  stateThrottler_.run([this, next] { setState(next); });
  // A name without a text key sets an empty message rather than keeping the previous one.
  messageThrottler_.run([this, t = key.isEmpty() ? QString() : I18NHelper::getString(key)] { setMessage(t); });
}

void CaptureLivenessRecording::capture() {
  // Only a valid face can start a recording, and startingRecording_ blocks a second press while
  // the camera has not answered yet.
  if (state() != State::kFaceValid || startingRecording_ || closing_) return;
  platform::CameraController* c = camera_->controller();
  // A missing or uninitialised controller shows kNoCamera and leaves the state as it is.
  if (!c || !c->isInitialized()) return ToastHelper::showError(kNoCamera);
  if (c->isRecordingVideo()) return;
  startingRecording_ = true;
  QPointer<CaptureLivenessRecording> self(this);
  camera_->startVideoRecording([self](const platform::CameraResult& r) {
    if (!self) return;
    // The flag is cleared before the result check, so after a failed start the state stays valid
    // and the customer can press again.
    self->startingRecording_ = false;
    if (!r.ok()) {
      EKYC_LOG(Warning) << "recording did not start: " << r.errorText.toStdString();
      return ToastHelper::showError(kRecordingFailed);
    }
    EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_VIDEO_START"));
    EventHelper::registerEventOnly(QStringLiteral("reg_ekyc_liveness_start"));
    self->notifier_.setIsCapturedLivenessImage(true);
    // The face image of an earlier attempt must not stand for this one.
    self->notifier_.setCaptureLivenessImage(QImage());
    self->setState(State::kRecording);
    self->startTimer();
  });
}

void CaptureLivenessRecording::startTimer() {
  // Step -1 makes the first detection frame show the center guidance.
  livenessStep_ = -1;
  emit changed();
  recording_.start([this] { emit changed(); }, [this] { finishRecording(); });
}

void CaptureLivenessRecording::onFaceDetectionCallback(const ekyc_sdk::RgbImage& image, bool isValid, double percent) {
  // Detection frames only count while recording and before closing.
  if (state() != State::kRecording || closing_) return;
  // The guidance key comes from the step before this frame can advance it.
  const QString key = guidanceKeyFor(livenessStep_);
  // Each qualifying frame replaces the stored image, so the last one before step 3 is kept.
  if (takesFaceImage(livenessStep_, isValid, percent))
    notifier_.setCaptureLivenessImage(EKycStepThreeNotifier::toQImage(image));
  const int next = LivenessRecording::nextLivenessStep(livenessStep_, isValid, percent);
  if (next != livenessStep_) {
    livenessStep_ = next;
    emit changed();
  }
  if (!key.isEmpty()) stepMessageThrottler_.run([this, key] { setMessage(I18NHelper::getString(key)); });
}

void CaptureLivenessRecording::finishRecording() {
  QPointer<CaptureLivenessRecording> self(this);
  camera_->stopVideoRecording([self](const platform::CameraResult& r) {
    // A close during stopping drops the recorded file, and no result is sent.
    if (!self || self->closing_) return;
    if (!r.ok() || r.path.isEmpty()) {
      EKYC_LOG(Warning) << "recording gave no file: " << r.errorText.toStdString();
      // This sets attemptOver, so sendResult schedules the retry itself and onHostReply will not
      // schedule a second one.
      return self->sendResult(QString(), QString(), noVideoAnswer(), /*attemptOver*/ true);
    }
    self->setMessage(text("processing_video"));
    self->setState(State::kUploading);
    // An absent path becomes an empty string, which upload treats as having no face image.
    const std::optional<QString> image = capture::writeLivenessFaceImage(
        self->notifier_.captureLivenessImage(), self->services_.storage(), self->services_.platform());
    self->upload(r.path, image.value_or(QString()));
  });
}

void CaptureLivenessRecording::upload(const QString& videoPath, const QString& imagePath) {
  if (imagePath.isEmpty()) {
    EKYC_LOG(Warning) << "no frame of the recording qualified as the face image";
    return sendResult(videoPath, imagePath, noFaceImageAnswer(), true);
  }
  // The liveness type selects the upload: kOpenCard sends only the face image and
  // kUpdateRegisterFaceId only the video. Any other or missing type sends the local unknown-type
  // answer.
  const QString type = services_.config().livenessType().value_or(QString());
  QPointer<CaptureLivenessRecording> self(this);
  auto onAnswer = [self, videoPath, imagePath](api::HttpResponse answer) {
    // Answers arriving after closing began are dropped. A real answer is not attemptOver, so the
    // host's reply decides what follows.
    if (self && !self->closing_) self->sendResult(videoPath, imagePath, answer.body, false);
  };
  const api::ApiHUXHelper client(services_, this);
  if (type == kOpenCard) return client.uploadImageLivenessCard(imagePath, onAnswer);
  if (type == kUpdateRegisterFaceId) return client.uploadVideo(client.registerFaceIdPath(), videoPath, onAnswer);
  EKYC_LOG(Warning) << "liveness type \"" << type.toStdString() << "\" has no upload";
  sendResult(videoPath, imagePath, unknownLivenessTypeAnswer(), true);
}

void CaptureLivenessRecording::sendResult(const QString& videoPath, const QString& imagePath, const QByteArray& answer,
                                          bool attemptOver) {
  services_.clearFocus();
  const QString message = capture::livenessCaptureResultMessage(videoPath, imagePath, answer);
  QPointer<CaptureLivenessRecording> self(this);
  bridge::sendCaptureResultForReply(services_.channels(), message,
                                    [self, attemptOver](const std::optional<QString>& reply) {
                                      if (self) self->onHostReply(reply, attemptOver);
                                    });
  // For local answers the retry is scheduled without waiting for the host.
  if (attemptOver) scheduleNewAttempt();
}

void CaptureLivenessRecording::onHostReply(const std::optional<QString>& reply, bool attemptOver) {
  if (closing_) return;
  // Only "true" ends the page: everything stops, and the splash route replaces it once the camera
  // is released.
  if (reply == QLatin1String("true")) {
    closing_ = true;
    stopEverything();
    QPointer<CaptureLivenessRecording> self(this);
    camera_->release([self] {
      if (self) NavigatorHelper::pushReplacementNamed(kSplash);
    });
    return;
  }
  // A new attempt is already on its way when nothing was uploaded; otherwise
  // only "false" starts one, and any other reply leaves the page as it is.
  if (attemptOver || reply != QLatin1String("false")) return;
  scheduleNewAttempt();
}

void CaptureLivenessRecording::scheduleNewAttempt() {
  // Before the waiting state returns, kRetryDelayMs passes and then resetState's own
  // kStartDelayMs.
  retryTimer_.start(kRetryDelayMs, [this] { resetState(); });
}

void CaptureLivenessRecording::close() {
  // close acts once, until the refusal path in onBackPressed clears closing_ again.
  if (closing_) return;
  closing_ = true;
  stopEverything();
  QPointer<CaptureLivenessRecording> self(this);
  camera_->release([self] {
    // The closing sequence starts only after the camera release has completed.
    if (self) self->onBackPressed();
  });
}

void CaptureLivenessRecording::onBackPressed() {
  camera_->release();
  services_.clearFocus();
  notifier_.clearData();
  QPointer<CaptureLivenessRecording> self(this);
  ClosingSequence::run(services_, ClosingSequence::Return::ReplaceWithSplash, [self] {
    // The host refused "close": the module stays, so the page starts again.
    if (!self || NavigatorHelper::history().value(NavigatorHelper::history().size() - 1) != kPage) return;
    // closing_ is cleared before resetState; otherwise resetState's timer would see it and skip
    // the reset.
    self->closing_ = false;
    self->resetState();
  });
}

}  // namespace ekyc
