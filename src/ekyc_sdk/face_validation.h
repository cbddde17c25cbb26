#pragma once
// The face engine's front object.  A liveness screen streams camera frames into
// runDetect(); frames are thinned by a 300 ms throttle and by dropping frames
// while one is in the detection worker.  Each analysed frame gives a detection
// verdict (one face, none, several, with a head-turn percent) and, when exactly
// one face lies in the capture frame, the crop goes to the liveness worker for
// a liveness verdict (bare face, hand, mask, sunglasses, cover, too small).
//
// Threads: the object is used on one thread (the host's loop); the two workers
// and the two model loaders run on their own threads and come back only
// through the EngineContext's executor.  The models load in the background
// after construction; frames are dropped until the detection model and the
// detection worker are ready.  stop() (also run by the destructor) ends the
// workers and loaders and silences all later replies.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ai_service/models/detection.h"
#include "common/camera_description.h"
#include "image/camera_image.h"
#include "image/rgb_image.h"
#include "utils/engine_context.h"
#include "utils/face_validation_response_handler.h"
#include "utils/sdk_config.h"

namespace ekyc_sdk {

using FaceDetectionCallback =
    std::function<void(const std::vector<Detection>& detections, const RgbImage& image, bool isValid,
                       std::string_view name, std::string_view enMessage, double percent)>;
using FaceLivenessCallback = std::function<void(bool isValid, std::string_view name, std::string_view vnMessage)>;

struct DetectionVerdict {
  FaceValidationClass verdict = FaceValidationClass::NO_FACE;
  bool isValid = false;
  double percent = 0.0;
};

class FaceValidation {
public:
  static constexpr int kThrottleMs = 300;
  static constexpr double kSmallFaceThreshold = 0.25;

  FaceValidation(SdkConfig sdkConfig, FaceDetectionCallback faceDetectionCallback,
                 FaceLivenessCallback faceLivenessCallback, EngineContext context);
  ~FaceValidation();
  FaceValidation(const FaceValidation&) = delete;
  FaceValidation& operator=(const FaceValidation&) = delete;

  // Offers one frame (YUV 4:2:0 or BGRA 8888).  True when it went to the
  // detection worker, false when throttled, busy, not ready or stopped.
  bool runDetect(CameraImage cameraImage);
  // Later frames are turned and the head-turn sign chosen from this camera.
  void changeCamera(const CameraDescription& camera);
  // Ends both workers and model loaders (joins them); no callback follows.
  void stop();

  const SdkConfig& sdkConfig() const;
  double currentSmallFaceThreshold() const;
  // Detection model loaded and detection worker started: frames are taken.
  bool isReady() const;
  // Liveness model loaded and liveness worker started.
  bool isLivenessReady() const;
  // Both model loads have finished, whatever their outcome.
  bool loadsFinished() const;
  // Both loads have finished and both workers have started: from here on
  // isReady() and isLivenessReady() no longer change.
  bool startupFinished() const;
  bool isDetecting() const;
  bool isRecog() const;

  // --- The rules, pure, on the thread of the caller ---
  // Detection rule over whole-frame and crop detections.
  static DetectionVerdict faceDetectValidation(const std::vector<Detection>& whole,
                                               const std::vector<Detection>& crop, const CameraDescription& camera,
                                               Platform platform);
  static double triangleArea(double x1, double y1, double x2, double y2, double x3, double y3);
  // Head turn in [-100, 100] from the right and left areas; not a number when both are 0.
  static double computePercent(double rightArea, double leftArea);
  // Head turn of one detection, signed by camera and platform.
  static double headTurnPercent(const Detection& face, const CameraDescription& camera, Platform platform);
  // First index of the largest score; 0 for an empty list.
  static std::size_t getMaxIndex(std::span<const float> scores);
  static FaceValidationClass faceLivenessValidation(const std::vector<Detection>& whole,
                                                    const std::vector<Detection>& crop,
                                                    const std::optional<std::vector<float>>& scores,
                                                    double smallFaceThreshold = kSmallFaceThreshold);

private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace ekyc_sdk
