#pragma once
// The detection worker: per camera frame, converts it to RGB, turns it upright
// on Android, runs the face detector on the whole frame and on the crop under
// the capture frame, and replies with both results (reply kind 1).
#include <functional>
#include <vector>

#include "ai_service/models/detection.h"
#include "image/camera_image.h"
#include "image/rgb_image.h"
#include "runtime/interpreter.h"
#include "utils/port.h"
#include "utils/sdk_config.h"
#include "utils/worker.h"

namespace ekyc_sdk {

// Reply kind 1.  A request that could not be analysed (frame not convertible,
// detector not runnable) still gets a reply, with ok false and no result, so
// that the requester can take the next frame.
struct DetectReply {
  static constexpr int kind = 1;
  bool ok = false;
  std::vector<Detection> detections;      // whole frame, best first
  RgbImage image;                         // whole frame, upright
  std::vector<Detection> cropDetections;  // in the capture-frame crop
  RgbImage cropImage;
};

struct IsolateData {
  CameraImage cameraImage;
  runtime::InterpreterHandle interpreterAddress;
  SendPort<DetectReply> replyPort;
  SdkConfig sdkConfig;
};

class DetectIsolate {
public:
  // Spawns the worker; handshake is called on the worker thread once it takes requests.
  void start(std::function<void()> handshake);
  bool send(IsolateData request) { return worker_.send(std::move(request)); }
  void stop() { worker_.stop(); }

  // One request's work, on the calling thread (the worker's step).
  static DetectReply process(const IsolateData& request);

private:
  Worker<IsolateData> worker_;
};

}  // namespace ekyc_sdk
