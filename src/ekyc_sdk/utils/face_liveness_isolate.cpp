/*
 * The worker runs process on each request; every detection gets its own FaceLiveness around the
 * shared interpreter, classifying the same whole crop. An exception is logged and answered with
 * one reply without scores.
 */
#include "utils/face_liveness_isolate.h"

#include "ai_service/face_liveness.h"
#include "common/log.h"

namespace ekyc_sdk {

void FaceLivenessIsolate::process(const FaceLivenessIsolateData& request, const SendPort<LivenessReply>& reply) {
  // Without a reply port nothing is computed.
  if (!reply) return;
  if (request.detections.empty()) {
    reply(LivenessReply{std::nullopt, request.faceImage});
    return;
  }
  for (std::size_t i = 0; i < request.detections.size(); ++i) {
    // The detection itself is not used: each iteration classifies the same crop. Replies already
    // sent stay sent if a later iteration throws, and the catch then adds one more.
    FaceLiveness liveness(request.interpreterAddress);
    reply(LivenessReply{liveness.predict(request.faceImage), request.faceImage});
  }
}

void FaceLivenessIsolate::start(std::function<void()> handshake) {
  worker_.start(
      [](FaceLivenessIsolateData& request) {
        try {
          process(request, request.replyPort);
        } catch (const std::exception& e) {
          EKYC_LOG(Error) << "liveness worker: request failed: " << e.what();
          if (request.replyPort) request.replyPort(LivenessReply{std::nullopt, request.faceImage});
        }
      },
      std::move(handshake));
}

}  // namespace ekyc_sdk
