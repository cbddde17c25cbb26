#pragma once
// The liveness worker: classifies the capture-frame crop with the face
// classifier and replies with the scores (reply kind 2).
#include <functional>
#include <optional>
#include <vector>

#include "ai_service/models/detection.h"
#include "image/rgb_image.h"
#include "runtime/interpreter.h"
#include "utils/port.h"
#include "utils/worker.h"

namespace ekyc_sdk {

// Reply kind 2: the scores, or none when no face was given or the classifier
// could not run, and the crop of the request.
struct LivenessReply {
  static constexpr int kind = 2;
  std::optional<std::vector<float>> scores;
  RgbImage image;
};

struct FaceLivenessIsolateData {
  RgbImage faceImage;
  runtime::InterpreterHandle interpreterAddress;
  SendPort<LivenessReply> replyPort;
  std::vector<Detection> detections;
};

class FaceLivenessIsolate {
public:
  void start(std::function<void()> handshake);
  bool send(FaceLivenessIsolateData request) { return worker_.send(std::move(request)); }
  void stop() { worker_.stop(); }

  // One request's work: one reply per detection (the whole crop is classified
  // each time), or one reply without scores when there is none.
  static void process(const FaceLivenessIsolateData& request, const SendPort<LivenessReply>& reply);

private:
  Worker<FaceLivenessIsolateData> worker_;
};

}  // namespace ekyc_sdk
