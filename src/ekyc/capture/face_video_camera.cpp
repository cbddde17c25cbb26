/*
 * Drives one page's camera through a generation counter. setUpCamera records generation_, and each
 * later asynchronous step returns early once release() has bumped it, so an abandoned set-up goes
 * no further. controller_ is a plain pointer to a child object, detached before each asynchronous
 * dispose and deleted later. isInitingCamera_ blocks overlapping set-ups until finishSetUp or
 * release clears it. Frames reach the engine only through the image stream started after
 * initialisation.
 */
#include "capture/face_video_camera.h"

#include "common/log.h"
#include "core/services.h"
#include "shell/state_registry.h"
#include "step_one/ekyc_step_one_notifier.h"

namespace ekyc {

FaceVideoCamera::FaceVideoCamera(Services& services, Options options, QObject* parent)
    : QObject(parent),
      services_(services),
      options_(options),
      clock_(services.scheduler()),
      selectedCameraIndex_(options.selectedCameraIndex) {
  // Lifecycle changes arrive for the whole life of this object, and onLifecycle turns them into
  // release and set-up.
  connect(&services_.lifecycle(), &platform::AppLifecycle::changed, this, &FaceVideoCamera::onLifecycle);
}

FaceVideoCamera::~FaceVideoCamera() {
  // The engine first: no verdict may arrive while the rest goes.
  if (engine_) engine_->stop();
  engine_.reset();
  // The controller is stopped and disposed without waiting; as a child of this object it is
  // deleted along with it.
  if (controller_) {
    controller_->stopImageStream();
    controller_->dispose();
  }
}

void FaceVideoCamera::takeCameras() {
  cameras_ = services_.states().get<EKycStepOneNotifier>().cameras();
  if (cameras_.empty()) cameras_ = services_.session().cameras;
  // A phone with one camera uses it whatever the page's default.
  if (selectedCameraIndex_ >= cameraCount()) selectedCameraIndex_ = cameras_.empty() ? 0 : cameraCount() - 1;
  emit changed();
}

void FaceVideoCamera::createEngine(ekyc_sdk::ScreenSize screen, ekyc_sdk::FaceDetectionCallback onDetection,
                                   ekyc_sdk::FaceLivenessCallback onLiveness) {
  // Made once per camera object: a later call keeps the first engine and drops the callbacks it
  // was given.
  if (engine_) return;
  ekyc_sdk::SdkConfig config;
  config.screenSize = screen;
  config.maskView = ekyc_sdk::SdkConfig::livenessMask(screen);
  config.validationStep = ekyc_sdk::ValidationStep::CARDBACK;  // not read by the face engine
  // The engine starts with the first listed camera, not the selected one; switchCamera tells it of
  // changes.
  if (!cameras_.empty()) config.cameraDescription = cameras_.front();
  config.platform = services_.platform();
  engine_ = std::make_unique<ekyc_sdk::FaceValidation>(config, std::move(onDetection), std::move(onLiveness),
                                                       engineContext(services_, clock_));
}

bool FaceVideoCamera::frontCamera() const {
  return controller_ && controller_->description().lensDirection == ekyc_sdk::LensDirection::Front;
}

void FaceVideoCamera::setInitialised(bool on) {
  if (isCameraInitialized_ == on) return;
  isCameraInitialized_ = on;
  emit changed();
}

void FaceVideoCamera::setUpCamera(std::function<void()> done) {
  // A request made while a set-up runs is dropped together with its done callback, which then does
  // not run.
  if (isInitingCamera_) return;
  // With no usable camera the set-up ends at once, and done still runs so the caller is not left
  // waiting.
  if (selectedCameraIndex_ < 0 || selectedCameraIndex_ >= cameraCount()) {
    EKYC_LOG(Warning) << "no camera to set up (" << cameras_.size() << " found)";
    if (done) done();
    return;
  }
  isInitingCamera_ = true;
  const std::uint64_t generation = generation_;
  const ekyc_sdk::CameraDescription camera = cameras_[static_cast<std::size_t>(selectedCameraIndex_)];
  auto next = [this, generation, camera, done = std::move(done)]() mutable {
    continueSetUp(generation, camera, std::move(done));
  };
  if (!controller_) return next();
  // The old controller is detached before its asynchronous dispose so nothing else reaches it
  // meanwhile.
  platform::CameraController* old = controller_;
  controller_ = nullptr;
  setInitialised(false);
  // Deletion waits for the dispose callback; deleteLater keeps the object alive until that
  // callback has returned.
  old->dispose([old, next = std::move(next)](const platform::CameraResult&) mutable {
    old->deleteLater();
    next();
  });
}

void FaceVideoCamera::continueSetUp(std::uint64_t generation, const ekyc_sdk::CameraDescription& camera,
                                    std::function<void()> done) {
  // Abandoned by release(), which has already cleared isInitingCamera_, so nothing more is done
  // here.
  if (generation != generation_) return;
  std::unique_ptr<platform::CameraController> made =
      services_.cameras().createController(services_.config().getCameraControllerLiveness(camera));
  if (!made) {
    EKYC_LOG(Warning) << "camera " << camera.name << " could not be made";
    // A failed creation still ends the set-up, so done runs and later set-ups are accepted.
    return finishSetUp(std::move(done));
  }
  // Ownership passes to Qt's parent tree; from here on controller_ is only a pointer to that
  // child.
  controller_ = made.release();
  controller_->setParent(this);
  emit changed();
  platform::CameraController* c = controller_;
  // Without awaiting, video preparation is only started and initialisation follows at once.
  if (!options_.awaitVideoPreparation) {
    c->prepareForVideoRecording({});
    return initialise(generation, std::move(done));
  }
  c->prepareForVideoRecording([this, generation, done = std::move(done)](const platform::CameraResult& r) mutable {
    // A failed preparation is only logged, and initialisation goes ahead.
    if (!r.ok()) EKYC_LOG(Warning) << "camera not ready for video: " << r.errorText.toStdString();
    initialise(generation, std::move(done));
  });
}

void FaceVideoCamera::initialise(std::uint64_t generation, std::function<void()> done) {
  if (generation != generation_ || !controller_) return;
  platform::CameraController* c = controller_;
  // Made for each new controller, so its state changes are re-emitted as this object's changed().
  connect(c, &platform::CameraController::stateChanged, this, &FaceVideoCamera::changed);
  c->initialize([this, c, generation, done = std::move(done)](const platform::CameraResult& r) mutable {
    if (generation != generation_ || c != controller_) return;
    if (r.ok()) {
      setInitialised(true);
    } else {
      EKYC_LOG(Warning) << "camera did not open: " << r.errorText.toStdString();
    }
    // The stream starts whenever the controller reports itself initialised, whatever this result
    // said.
    if (c->isInitialized()) {
      const platform::CameraResult streaming = c->startImageStream([this](ekyc_sdk::CameraImage frame) {
        // Frames that arrive before createEngine has run are discarded.
        if (engine_) engine_->runDetect(std::move(frame));
      });
      if (!streaming.ok()) EKYC_LOG(Warning) << "image stream not started: " << streaming.errorText.toStdString();
    }
    finishSetUp(std::move(done));
  });
}

void FaceVideoCamera::finishSetUp(std::function<void()> done) {
  isInitingCamera_ = false;
  emit changed();
  if (done) done();
}

void FaceVideoCamera::switchCamera() {
  // Only indexes 0 and 1 are toggled; with index 2 selected, the next one is 0.
  if (cameraCount() < 2) return;
  setInitialised(false);
  selectedCameraIndex_ = selectedCameraIndex_ == 0 ? 1 : 0;
  emit changed();
  setUpCamera();
  if (engine_) engine_->changeCamera(cameras_[static_cast<std::size_t>(selectedCameraIndex_)]);
}

void FaceVideoCamera::release(std::function<void()> done) {
  // Bumping the generation makes every pending step of a running set-up return early.
  ++generation_;
  isInitingCamera_ = false;
  setInitialised(false);
  platform::CameraController* c = controller_;
  controller_ = nullptr;
  emit changed();
  if (!c) {
    if (done) done();
    return;
  }
  c->dispose([c, done = std::move(done)](const platform::CameraResult&) {
    c->deleteLater();
    if (done) done();
  });
}

void FaceVideoCamera::stopImageStream() {
  if (controller_) controller_->stopImageStream();
}

void FaceVideoCamera::startVideoRecording(platform::CameraCallback done) {
  // Without a controller the callback still runs, with a failure, so the caller always gets an
  // answer.
  if (!controller_) return done(platform::CameraResult::failure(platform::camera_error::kNoCamera, "no camera"));
  controller_->startVideoRecording(std::move(done));
}

void FaceVideoCamera::stopVideoRecording(platform::CameraCallback done) {
  if (!controller_) return done(platform::CameraResult::failure(platform::camera_error::kNoVideo, "no camera"));
  controller_->stopVideoRecording(std::move(done));
}

void FaceVideoCamera::onLifecycle(platform::AppLifecycleState state) {
  // Only an initialised camera is released on Inactive, and only such a release leads to a new
  // set-up on Resumed.
  if (state == platform::AppLifecycleState::Inactive && controller_ && controller_->isInitialized()) {
    releasedForInactive_ = true;
    release();
  } else if (state == platform::AppLifecycleState::Resumed && releasedForInactive_) {
    releasedForInactive_ = false;
    setUpCamera();
  }
}

}  // namespace ekyc
