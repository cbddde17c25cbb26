#pragma once
// The camera and card-check mechanics of a card capture page: the camera list
// and the camera in use, set-up / switch / release, the newest frame of the
// image stream, and one card check per press (on iOS a still picture checked
// from its file, elsewhere the newest frame).  The wizard's capture pages
// (front and back) and the partner capture pages build on it; what a verdict
// means (texts, events, upload) is theirs.
//
// Threads: everything here runs on the UI thread except the check itself
// (conversion, crop, the card model, the resize for upload), which runs on a
// pool thread; its result comes back as a queued call.  One check at a time.
//
//   CardCapture capture(services, {ValidationStep::CARDFRONT});
//   capture.start(cameras);                       // sets up cameras[0]
//   capture.setGeometry(screen, frameOnScreen);   // creates the engine
//   capture.capture([](CardCheck r) { ... });     // on a press
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/camera_description.h"
#include "image/camera_image.h"
#include "image/rgb_image.h"
#include "platform/app_lifecycle.h"
#include "platform/camera_service.h"
#include "utils/card_validation_result_handle.h"
#include "utils/sdk_config.h"

namespace ekyc {

class Services;
namespace platform {
class CameraController;
}

// The engine's answer to one press: the crop resized for upload, its class
// and whether it is acceptable for the page's side; no image and no class
// when the picture could not be checked (failure says why, for the log).
struct CardCheck {
  std::optional<ekyc_sdk::RgbImage> image;
  std::optional<ekyc_sdk::CardValidationClass> cardClass;
  bool isValid = false;
  std::string failure;
  double checkMs = 0;  // time the check took on its worker thread
};

// How a page follows the app's lifecycle.
enum class CameraLifecycleRule {
  // Inactive, paused or detached release the camera; resumed sets the
  // selected camera up again.
  ReleaseAndReopen,
  // Only while a camera is open and ready: inactive releases it; resumed
  // sets the same camera up again.
  OnlyWhenReady,
};

class CardCapture : public QObject {
  Q_OBJECT
public:
  enum class Press {
    Started,        // the check runs; done will be called
    NoFrame,        // nothing to check yet (no frame arrived)
    Busy,           // a picture is being taken or checked
    NoCamera,       // no camera is set up
    NotReady,       // no engine yet (the page has no size)
  };

  struct Options {
    ekyc_sdk::ValidationStep step = ekyc_sdk::ValidationStep::CARDFRONT;
    CameraLifecycleRule lifecycle = CameraLifecycleRule::ReleaseAndReopen;
    // How a camera is opened; AppConfig::getCameraController when empty.
    std::function<platform::CameraControllerOptions(const ekyc_sdk::CameraDescription&)> controllerOptions;
  };

  CardCapture(Services& services, Options options, QObject* parent = nullptr);
  ~CardCapture() override;

  // Copies the camera list and sets up its first camera (nothing with none).
  void start(std::vector<ekyc_sdk::CameraDescription> cameras);
  const std::vector<ekyc_sdk::CameraDescription>& cameras() const { return cameras_; }
  int selectedCameraIndex() const { return selected_; }
  bool hasCamera() const { return !cameras_.empty(); }
  bool canSwitchCamera() const { return cameras_.size() >= 2; }

  // The camera controller in use (nullptr before a set-up or after a release).
  platform::CameraController* controller() const { return controller_.get(); }
  bool isCameraInitialized() const { return initialized_; }
  bool isInitingCamera() const { return initing_; }
  bool hasFrame() const { return frame_.has_value(); }
  // The camera's own failure text ("" while it works).
  QString cameraErrorText() const;

  // Sets up camera: dropped while another set-up runs (the wanted camera is
  // set up when that one ends, if it differs).
  void onNewCameraSelected(const ekyc_sdk::CameraDescription& camera);
  // Releases the camera without waiting and forgets it.
  void disposeCamera();
  // Switches between the first two cameras (the engine follows).
  void switchCamera();

  // Screen size and the capture frame on it, in logical units.  The engine is
  // created with the first usable geometry and again when it changes.
  void setGeometry(ekyc_sdk::ScreenSize screen, ekyc_sdk::MaskView frame);
  bool isEngineCreated() const { return engine_ != nullptr; }
  // The engine has finished loading its model (ready or failed).
  bool isEngineReady() const;
  const std::optional<ekyc_sdk::SdkConfig>& sdkConfig() const { return config_; }

  // One press of the capture control.  done runs later on the UI thread,
  // unless this object is gone by then.
  Press capture(std::function<void(CardCheck)> done);
  bool isChecking() const { return checking_; }

signals:
  // Something the page shows changed (camera ready, released, switched, check running).
  void stateChanged();
  // Taking the still picture failed; text is the camera's error.
  void pictureFailed(const QString& text);

private:
  struct Engine;
  void setUp(const ekyc_sdk::CameraDescription& camera);
  void initialized(bool ok);
  void onLifecycle(platform::AppLifecycleState state);
  void createEngine();
  void runCheck(std::function<void(Engine&)> job, std::function<void(CardCheck)> done);
  void checkFile(const std::string& path, std::function<void(CardCheck)> done);

  Services& services_;
  Options options_;
  std::vector<ekyc_sdk::CameraDescription> cameras_;
  int selected_ = 0;
  std::unique_ptr<platform::CameraController> controller_;
  std::optional<ekyc_sdk::CameraDescription> current_;  // camera of controller_
  std::optional<ekyc_sdk::CameraDescription> wanted_;   // asked for while a set-up ran
  bool initialized_ = false;
  bool initing_ = false;
  bool releasedByLifecycle_ = false;
  std::optional<ekyc_sdk::CameraImage> frame_;  // the newest frame of the stream
  std::optional<ekyc_sdk::SdkConfig> config_;
  std::shared_ptr<Engine> engine_;
  bool checking_ = false;
  std::optional<ekyc_sdk::CameraDescription> pendingEngineCamera_;
  bool pendingGeometry_ = false;
};

}  // namespace ekyc
