#include "step_three/card_capture.h"

#include <chrono>

#include "card_validation.h"
#include "common/log.h"
#include "core/background.h"
#include "core/engine_parts.h"
#include "core/services.h"
#include "platform/camera_controller.h"
#include "platform/capture_storage.h"

namespace ekyc {
namespace {

bool sameCamera(const ekyc_sdk::CameraDescription& a, const ekyc_sdk::CameraDescription& b) { return a.name == b.name; }

// Runs the engine's tasks on the UI thread, then tells the page that
// something (the model's load) changed.
class NotifyingExecutor final : public ekyc_sdk::Executor {
public:
  explicit NotifyingExecutor(CardCapture* capture) : capture_(capture) {}
  void post(Task task) override {
    QPointer<CardCapture> capture = capture_;
    postToUiThread([capture, task = std::move(task)] {
      task();
      if (capture) emit capture->stateChanged();
    });
  }

private:
  QPointer<CardCapture> capture_;
};

}  // namespace

// The page's engine instance and the receiver of its answers.  The check runs
// on a pool thread that holds the object, so it outlives the page if need be.
struct CardCapture::Engine : ekyc_sdk::CardValidationCallBack {
  CardCheck result;
  std::unique_ptr<ekyc_sdk::CardValidation> validation;

  void takePicture(std::optional<ekyc_sdk::RgbImage> image, std::optional<ekyc_sdk::CardValidationClass> cardClass,
                   bool isValid) override {
    result.image = std::move(image);
    result.cardClass = cardClass;
    result.isValid = isValid;
  }
};

CardCapture::CardCapture(Services& services, Options options, QObject* parent)
    : QObject(parent), services_(services), options_(std::move(options)) {
  connect(&services_.lifecycle(), &platform::AppLifecycle::changed, this, &CardCapture::onLifecycle);
}

CardCapture::~CardCapture() {
  if (controller_) controller_->dispose();
}

QString CardCapture::cameraErrorText() const { return controller_ ? controller_->errorText() : QString(); }

void CardCapture::start(std::vector<ekyc_sdk::CameraDescription> cameras) {
  cameras_ = std::move(cameras);
  selected_ = 0;
  if (cameras_.empty()) {
    EKYC_LOG(Warning) << "card capture: the device has no camera";
    emit stateChanged();
    return;
  }
  onNewCameraSelected(cameras_.front());
}

void CardCapture::onNewCameraSelected(const ekyc_sdk::CameraDescription& camera) {
  if (initing_) {
    // Set-ups never overlap; the camera asked for last follows this one.
    wanted_ = camera;
    return;
  }
  initing_ = true;
  wanted_.reset();
  setUp(camera);
}

void CardCapture::setUp(const ekyc_sdk::CameraDescription& camera) {
  QPointer<CardCapture> self(this);
  auto open = [self, camera] {
    if (!self) return;
    CardCapture& c = *self;
    c.controller_ = c.services_.cameras().createController(c.options_.controllerOptions
                                                               ? c.options_.controllerOptions(camera)
                                                               : c.services_.config().getCameraController(camera));
    c.current_ = camera;
    c.releasedByLifecycle_ = false;
    platform::CameraController* controller = c.controller_.get();
    connect(controller, &platform::CameraController::stateChanged, &c, &CardCapture::stateChanged);
    controller->initialize([self, controller](const platform::CameraResult& r) {
      if (!self || self->controller_.get() != controller) return;
      if (!r.ok()) EKYC_LOG(Warning) << "camera not initialised: " << r.errorText.toStdString();
      self->initialized(r.ok());
    });
    emit c.stateChanged();
  };
  if (!controller_) return open();
  // The old camera is released first, and the new one opened when that is done.
  initialized_ = false;
  frame_.reset();
  std::shared_ptr<platform::CameraController> old(controller_.release(),
                                                  [](platform::CameraController* c) { c->deleteLater(); });
  emit stateChanged();
  old->dispose([old, open](const platform::CameraResult&) mutable {
    open();
    old.reset();
  });
}

void CardCapture::initialized(bool ok) {
  if (ok && controller_) {
    initialized_ = true;
    QPointer<CardCapture> self(this);
    const platform::CameraResult streaming = controller_->startImageStream([self](ekyc_sdk::CameraImage frame) {
      // No other work per frame: the check runs on a press only.
      if (self) self->frame_ = std::move(frame);
    });
    if (!streaming.ok()) EKYC_LOG(Warning) << "camera stream not started: " << streaming.errorText.toStdString();
  }
  initing_ = false;
  emit stateChanged();
  if (wanted_) {
    const ekyc_sdk::CameraDescription next = *wanted_;
    wanted_.reset();
    if (!current_ || !sameCamera(next, *current_) || !initialized_) onNewCameraSelected(next);
  }
}

void CardCapture::disposeCamera() {
  initialized_ = false;
  initing_ = false;
  wanted_.reset();
  frame_.reset();
  if (controller_) {
    controller_->dispose();
    controller_.reset();
  }
  emit stateChanged();
}

void CardCapture::switchCamera() {
  if (cameras_.size() < 2) return;
  initialized_ = false;
  frame_.reset();  // a frame of the other camera would be turned the wrong way
  selected_ = selected_ == 0 ? 1 : 0;
  emit stateChanged();
  const ekyc_sdk::CameraDescription camera = cameras_[std::size_t(selected_)];
  onNewCameraSelected(camera);
  if (config_) config_->cameraDescription = camera;
  if (!engine_) return;
  if (checking_) pendingEngineCamera_ = camera;
  else engine_->validation->changeCamera(camera);
}

void CardCapture::onLifecycle(platform::AppLifecycleState state) {
  using S = platform::AppLifecycleState;
  if (options_.lifecycle == CameraLifecycleRule::ReleaseAndReopen) {
    if (state == S::Resumed) {
      if (hasCamera()) onNewCameraSelected(cameras_[std::size_t(selected_)]);
    } else {
      disposeCamera();
    }
    return;
  }
  // OnlyWhenReady: the released controller stays the current one, so that a
  // resume knows which camera to open again.
  if (state == S::Inactive && controller_ && initialized_) {
    controller_->dispose();
    initialized_ = false;
    frame_.reset();
    releasedByLifecycle_ = true;
    emit stateChanged();
  } else if (state == S::Resumed && controller_ && releasedByLifecycle_ && current_) {
    onNewCameraSelected(*current_);
  }
}

void CardCapture::setGeometry(ekyc_sdk::ScreenSize screen, ekyc_sdk::MaskView frame) {
  if (screen.width <= 0 || screen.height <= 0 || frame.width <= 0 || frame.height <= 0) return;
  if (config_ && config_->screenSize.width == screen.width && config_->screenSize.height == screen.height &&
      config_->maskView.left == frame.left && config_->maskView.top == frame.top &&
      config_->maskView.width == frame.width && config_->maskView.height == frame.height)
    return;
  ekyc_sdk::SdkConfig config;
  config.screenSize = screen;
  config.maskView = frame;
  config.validationStep = options_.step;
  if (hasCamera()) config.cameraDescription = cameras_[std::size_t(selected_)];
  config.platform = services_.platform();
  config_ = config;
  if (checking_) pendingGeometry_ = true;
  else createEngine();
}

void CardCapture::createEngine() {
  pendingGeometry_ = false;
  auto engine = std::make_shared<Engine>();
  // The model files the settings choose; the model reports its load on the
  // UI thread, and the page hears of it.  The card check reads no clock.
  ekyc_sdk::EngineContext context;
  context.executor = std::make_shared<NotifyingExecutor>(this);
  context.models = engineModelFiles(services_.settings());
  engine->validation = std::make_unique<ekyc_sdk::CardValidation>(*config_, *engine, std::move(context));
  engine_ = std::move(engine);
  emit stateChanged();
}

bool CardCapture::isEngineReady() const { return engine_ && engine_->validation->loadFinished(); }

CardCapture::Press CardCapture::capture(std::function<void(CardCheck)> done) {
  if (!controller_ || !initialized_) return Press::NoCamera;
  if (checking_ || controller_->isTakingPicture()) return Press::Busy;
  // Nothing is checked before the first frame, on every platform.
  if (!frame_) return Press::NoFrame;
  if (!engine_) return Press::NotReady;  // not laid out yet: nothing to crop to
  if (services_.isIOS()) {
    checking_ = true;
    emit stateChanged();
    QPointer<CardCapture> self(this);
    controller_->takePicture([self, done = std::move(done)](const platform::CameraResult& r) mutable {
      if (!self) return;
      if (!r.ok()) {
        self->checking_ = false;
        emit self->stateChanged();
        emit self->pictureFailed(r.errorText);
        return;
      }
      self->checkFile(r.path.toStdString(), std::move(done));
    });
    return Press::Started;
  }
  const ekyc_sdk::CameraImage frame = *frame_;
  runCheck([frame](Engine& e) { e.validation->detect(frame); }, std::move(done));
  return Press::Started;
}

void CardCapture::checkFile(const std::string& path, std::function<void(CardCheck)> done) {
  QPointer<CardCapture> self(this);
  runCheck([path](Engine& e) { e.validation->detectFromFile(path); },
           [self, done = std::move(done)](CardCheck r) {
             // The still picture has served its purpose.
             if (self) self->services_.storage().remove(platform::kStillPictureName);
             done(std::move(r));
           });
}

void CardCapture::runCheck(std::function<void(Engine&)> job, std::function<void(CardCheck)> done) {
  checking_ = true;
  emit stateChanged();
  std::shared_ptr<Engine> engine = engine_;
  auto finish = [this, done = std::move(done)](CardCheck r) {
    checking_ = false;
    if (pendingEngineCamera_ && engine_) engine_->validation->changeCamera(*pendingEngineCamera_);
    pendingEngineCamera_.reset();
    if (pendingGeometry_) createEngine();
    emit stateChanged();
    done(std::move(r));
  };
  if (!engine->validation->isModelReady()) {
    // The same answer the engine gives, without a trip to a pool thread.
    CardCheck r;
    r.failure = engine->validation->loadFinished() ? "card model not loaded" : "card model still loading";
    EKYC_LOG(Warning) << "card check failed: " << r.failure;
    QPointer<CardCapture> self(this);
    postToUiThread([self, finish, r]() mutable {
      if (self) finish(std::move(r));
    });
    return;
  }
  // The model flag was set on this thread before the job starts, so the pool
  // thread reads a settled engine; nothing else touches it until the job ends.
  runInBackground<CardCheck>(
      this,
      [engine, job = std::move(job)] {
        const auto start = std::chrono::steady_clock::now();
        engine->result = CardCheck{};
        job(*engine);
        CardCheck r = std::move(engine->result);
        r.checkMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!r.cardClass) r.failure = engine->validation->lastFailure();
        return r;
      },
      std::move(finish));
}

}  // namespace ekyc
