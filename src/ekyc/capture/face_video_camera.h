#pragma once
// The camera and face engine of a face video page (the wizard's face video and
// the partner face capture): the list of cameras copied when the page starts,
// the camera in use with its set-up, switch and release, the image stream fed
// to the engine, the recording, and the app lifecycle.  The page keeps its
// own rules (states, texts, timers) and receives the engine's verdicts through
// the two callbacks it gives to createEngine().
//
// Set-up of a camera: a set-up asked for while another runs is dropped; the
// controller in use is released first (and awaited); the new controller is
// made with the liveness preset, readied for video (awaited or not, by
// option), initialised, and then streams every frame to the engine.  Released
// when the app becomes inactive, set up again when it is resumed.  Everything
// is released when the object is destroyed.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <vector>

#include "common/camera_description.h"
#include "core/engine_parts.h"
#include "face_validation.h"
#include "platform/app_lifecycle.h"
#include "platform/camera_controller.h"

namespace ekyc {

class Services;

class FaceVideoCamera : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  // The platform::CameraController in use, for CameraPreview; null when none.
  Q_PROPERTY(QObject* controller READ controllerObject NOTIFY changed)
  Q_PROPERTY(bool isCameraInitialized READ isCameraInitialized NOTIFY changed)
  Q_PROPERTY(bool frontCamera READ frontCamera NOTIFY changed)
  Q_PROPERTY(int cameraCount READ cameraCount NOTIFY changed)
  Q_PROPERTY(int selectedCameraIndex READ selectedCameraIndex NOTIFY changed)
public:
  struct Options {
    int selectedCameraIndex = 1;         // the front camera of a phone's usual pair
    bool awaitVideoPreparation = true;   // wait for the video path before initialising
  };

  FaceVideoCamera(Services& services, Options options, QObject* parent = nullptr);
  ~FaceVideoCamera() override;

  // The page's copy of the device's cameras (step one's list, else the session's).
  void takeCameras();
  const std::vector<ekyc_sdk::CameraDescription>& cameras() const { return cameras_; }
  int cameraCount() const { return static_cast<int>(cameras_.size()); }
  int selectedCameraIndex() const { return selectedCameraIndex_; }

  // The engine instance: capture frame left 0, top 173, screen width, screen
  // height - 346; the first camera of the list.
  void createEngine(ekyc_sdk::ScreenSize screen, ekyc_sdk::FaceDetectionCallback onDetection,
                    ekyc_sdk::FaceLivenessCallback onLiveness);
  bool isEngineCreated() const { return engine_ != nullptr; }
  ekyc_sdk::FaceValidation* engine() const { return engine_.get(); }

  // Sets up the camera at the selected index (dropped while a set-up runs).
  // done (optional) runs when this set-up has finished, whatever its outcome.
  void setUpCamera(std::function<void()> done = {});
  // The other camera of the pair; the engine is told.
  void switchCamera();
  // Releases the camera in use; done runs once it is released (at once when
  // there is none).  A set-up still running is abandoned.
  void release(std::function<void()> done = {});
  void stopImageStream();

  platform::CameraController* controller() const { return controller_; }
  QObject* controllerObject() const { return controller_; }
  bool isCameraInitialized() const { return isCameraInitialized_; }
  bool isInitingCamera() const { return isInitingCamera_; }
  bool frontCamera() const;

  void startVideoRecording(platform::CameraCallback done);
  void stopVideoRecording(platform::CameraCallback done);

signals:
  void changed();

private:
  void onLifecycle(platform::AppLifecycleState state);
  void continueSetUp(std::uint64_t generation, const ekyc_sdk::CameraDescription& camera, std::function<void()> done);
  void initialise(std::uint64_t generation, std::function<void()> done);
  void finishSetUp(std::function<void()> done);
  void setInitialised(bool on);

  Services& services_;
  Options options_;
  SchedulerClock clock_;
  std::vector<ekyc_sdk::CameraDescription> cameras_;
  int selectedCameraIndex_;
  platform::CameraController* controller_ = nullptr;  // child of this object
  bool isCameraInitialized_ = false;
  bool isInitingCamera_ = false;
  bool releasedForInactive_ = false;
  std::uint64_t generation_ = 0;  // changes when a set-up is abandoned
  std::unique_ptr<ekyc_sdk::FaceValidation> engine_;
};

}  // namespace ekyc
