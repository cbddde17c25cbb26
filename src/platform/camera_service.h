#pragma once
// The device's camera service: the list of cameras (asked once at start-up) and
// the controllers the capture screens open on them (camera_controller.h).
//
//   SimulatedCameraService   simulated_camera.h
//   QtCameraService          qt_camera.h
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/camera_description.h"

namespace ekyc::platform {

// Resolution presets of the camera service (height of the frames in brackets).
enum class ResolutionPreset { Low, Medium, High /*720p*/, VeryHigh /*1080p*/, UltraHigh /*2160p*/, Max };

// Frame formats a controller can be asked for; absent means the platform's
// default (YUV 4:2:0 on Android, BGRA 8888 on iOS).
enum class FrameFormat { Yuv420, Bgra8888, Jpeg };

// What a camera controller is created with.
struct CameraControllerOptions {
  ekyc_sdk::CameraDescription camera;
  ResolutionPreset preset = ResolutionPreset::High;
  bool enableAudio = false;
  std::optional<FrameFormat> frameFormat;
};

// Answer of availableCameras(): either a list or a failure.  cameraError marks
// the service's own camera error (logged, start-up continues with no cameras);
// any other failure ends the start-up.
struct CameraListResult {
  std::vector<ekyc_sdk::CameraDescription> cameras;
  bool failed = false;
  bool cameraError = false;
  std::string error;

  static CameraListResult ok(std::vector<ekyc_sdk::CameraDescription> list) { return {std::move(list), false, false, {}}; }
  static CameraListResult cameraFailure(std::string message) { return {{}, true, true, std::move(message)}; }
  static CameraListResult otherFailure(std::string message) { return {{}, true, false, std::move(message)}; }
};

class CameraController;

class CameraService {
public:
  virtual ~CameraService() = default;
  // Answers once, possibly later on the UI thread.
  virtual void availableCameras(std::function<void(CameraListResult)> done) = 0;
  // A controller for one camera of the list; it does nothing until initialised.
  virtual std::unique_ptr<CameraController> createController(const CameraControllerOptions& options) = 0;
};

}  // namespace ekyc::platform
