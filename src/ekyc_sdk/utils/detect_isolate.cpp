#include "utils/detect_isolate.h"

#include "ai_service/detector.h"
#include "image/image_utils.h"

namespace ekyc_sdk {

DetectReply DetectIsolate::process(const IsolateData& request) {
  DetectReply reply;
  // Converted and turned upright in one pass over the frame.
  std::optional<RgbImage> upright =
      ImageUtils::convertCameraImageUpright(request.cameraImage, request.sdkConfig.cameraDescription,
                                           request.sdkConfig.platform);
  if (!upright) return reply;
  reply.image = std::move(*upright);

  // A fresh detector per frame around the shared interpreter; the anchors are
  // shared by all detectors and its buffers serve the frame's two predictions.
  Detector detector(request.interpreterAddress);
  auto whole = detector.predict(reply.image);
  if (!whole) return reply;
  reply.detections = std::move(*whole);

  reply.cropImage = ImageUtils::cropImage(reply.image, request.sdkConfig);
  if (!reply.cropImage.empty()) {
    auto inCrop = detector.predict(reply.cropImage);
    if (!inCrop) return reply;
    reply.cropDetections = std::move(*inCrop);
  }
  reply.ok = true;
  return reply;
}

void DetectIsolate::start(std::function<void()> handshake) {
  worker_.start(
      [](IsolateData& request) {
        DetectReply reply;
        try {
          reply = process(request);
        } catch (const std::exception& e) {
          EKYC_LOG(Error) << "detection worker: request failed: " << e.what();
          reply = DetectReply{};
        }
        if (!reply.ok) EKYC_LOG(Warning) << "detection worker: frame not analysed";
        if (request.replyPort) request.replyPort(std::move(reply));
      },
      std::move(handshake));
}

}  // namespace ekyc_sdk
