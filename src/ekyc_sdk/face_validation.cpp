/*
 * Runs face checks on camera frames without blocking the host: each frame goes to a detection
 * worker, and the reply, posted back to the host's executor, gives a detection verdict through the
 * first callback. While no liveness run is pending, the same reply also starts one on a liveness
 * worker with the face crop, and its scores give the second callback's verdict. All state lives in
 * a shared Impl that worker replies reach only through a weak pointer, so replies arriving after
 * destruction or stop() are dropped. Startup runs in the background: two threads load the models
 * and two workers start, and each sets its flag on the host's loop. isDetecting and isRecog keep
 * at most one detection and one liveness run in flight.
 */
#include "face_validation.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "ai_service/detector.h"
#include "ai_service/face_liveness.h"
#include "common/log.h"
#include "common/platform.h"
#include "utils/detect_isolate.h"
#include "utils/face_liveness_isolate.h"
#include "utils/throttler.h"

namespace ekyc_sdk {

struct FaceValidation::Impl : std::enable_shared_from_this<Impl> {
  Impl(SdkConfig config, FaceDetectionCallback det, FaceLivenessCallback live, EngineContext ctx)
      : context(std::move(ctx)),
        sdkConfig(std::move(config)),
        faceDetectionCallback(std::move(det)),
        faceLivenessCallback(std::move(live)),
        throttler(kThrottleMs, *context.clock) {}

  EngineContext context;
  // Passed to the liveness verdict as the smallest accepted face area.
  double currentSmallFaceThreshold = kSmallFaceThreshold;
  SdkConfig sdkConfig;
  FaceDetectionCallback faceDetectionCallback;
  FaceLivenessCallback faceLivenessCallback;

  Detector detector;            // owns the detection interpreter once loaded
  FaceLiveness faceLiveness;    // owns the liveness interpreter once loaded
  // loadsDone counts finished loads, successful or not, so it reaches 2 even when a model fails.
  bool detectorLoaded = false;  // the flags below change on the host's thread only
  bool livenessLoaded = false;
  int loadsDone = 0;
  bool detectWorkerReady = false;
  bool livenessWorkerReady = false;

  bool isDetecting = false;
  bool isRecog = false;
  // Snapshot of the detection reply that started the pending liveness run; its verdict is computed
  // from this, not from later frames.
  std::vector<Detection> forRecogDetections;
  std::vector<Detection> forRecogFaceInCenterBox;
  RgbImage forRecogBoxImage;
  Throttler throttler;
  bool stopped = false;

  // Threads last: they are joined before the members they use go away.
  DetectIsolate isolateUtils;
  FaceLivenessIsolate faceLivenessIsolate;
  std::jthread detectorLoader;  // joined by stop(), or by their destructors
  std::jthread livenessLoader;

  // Runs fn on the host's loop if this object is still alive and running.
  template <typename Fn>
  void postToSelf(Fn fn) {
    // Only a weak pointer travels with the task, so a queued task does not keep the engine alive,
    // and one that runs after destruction or stop() does nothing.
    std::weak_ptr<Impl> weak = weak_from_this();
    context.executor->post([weak, fn = std::move(fn)]() mutable {
      if (auto self = weak.lock(); self && !self->stopped) fn(*self);
    });
  }

  SendPort<DetectReply> detectReplyPort() {
    // The worker calls this port on its own thread; the reply is handed over to the host's loop
    // before any state is touched.
    return [this](DetectReply r) { postToSelf([r = std::move(r)](Impl& s) mutable { s.listen(std::move(r)); }); };
  }
  SendPort<LivenessReply> livenessReplyPort() {
    return [this](LivenessReply r) { postToSelf([r = std::move(r)](Impl& s) mutable { s.listen(std::move(r)); }); };
  }

  void start() {
    const std::string detPath = context.models.resolve(context.models.faceDetection);
    const std::string livePath = context.models.resolve(context.models.faceLiveness);
    // The replies reach `this` only through postToSelf, which checks that the
    // object is alive; the threads themselves are joined by stop().
    detectorLoader = std::jthread([this, detPath] {
      const bool ok = detector.loadModelFile(detPath);
      postToSelf([ok](Impl& s) { s.detectorLoaded = ok; ++s.loadsDone; });
    });
    livenessLoader = std::jthread([this, livePath] {
      const bool ok = faceLiveness.loadModelFile(livePath);
      postToSelf([ok](Impl& s) { s.livenessLoaded = ok; ++s.loadsDone; });
    });
    // Each worker signals readiness through a callback, which is moved to the host's loop before
    // setting its flag.
    isolateUtils.start([this] { postToSelf([](Impl& s) { s.detectWorkerReady = true; }); });
    faceLivenessIsolate.start([this] { postToSelf([](Impl& s) { s.livenessWorkerReady = true; }); });
  }

  void stop() {
    // Set first, so that anything posted while the workers and loaders shut down is dropped rather
    // than delivered.
    stopped = true;
    isolateUtils.stop();
    faceLivenessIsolate.stop();
    // joinable() guards against joining twice, since stop() also runs from the destructor.
    if (detectorLoader.joinable()) detectorLoader.join();
    if (livenessLoader.joinable()) livenessLoader.join();
  }

  bool runDetect(CameraImage& frame) {
    if (stopped) return false;
    bool sent = false;
    // The throttler decides whether the body runs for this frame; when it does not, or while a
    // detection is pending or the detector and worker are not ready, the frame is not sent and the
    // result is false.
    throttler.run([&] {
      if (isDetecting) return;
      if (!detectWorkerReady || !detectorLoaded) return;
      isDetecting = true;
      sent = isolateUtils.send(IsolateData{std::move(frame), detector.handle(), detectReplyPort(), sdkConfig});
      // A refused send frees the slot so a later frame can try.
      if (!sent) isDetecting = false;
    });
    return sent;
  }

  // Kind 1.
  void listen(DetectReply reply) {
    // A failed detection gives no verdict; it only frees the slot for the next frame.
    if (!reply.ok) {
      isDetecting = false;
      return;
    }
    // The detection verdict is delivered first; its callback may stop the engine, in which case no
    // liveness run starts.
    detectValidation(reply.detections, reply.cropDetections, reply.cropImage);
    if (stopped) return;
    if (!isRecog) {
      forRecogDetections = reply.detections;
      forRecogFaceInCenterBox = reply.cropDetections;
      // Copies the crop before it is moved into the liveness request below.
      forRecogBoxImage = reply.cropImage;
      isRecog = true;
      bool sent = false;
      // Liveness needs exactly one face in the crop and a loaded model and worker; otherwise the
      // verdict is given at once with no scores, yielding TWO_FACE or NO_FACE.
      if (reply.cropDetections.size() == 1 && livenessWorkerReady && livenessLoaded) {
        sent = faceLivenessIsolate.send(FaceLivenessIsolateData{std::move(reply.cropImage), faceLiveness.handle(),
                                                                livenessReplyPort(), reply.cropDetections});
      }
      if (!sent) {
        livenessValidation(std::nullopt);
        isRecog = false;
      }
    }
    isDetecting = false;
  }

  // Kind 2.
  void listen(LivenessReply reply) {
    // Judged against the detections saved when this run started.
    livenessValidation(reply.scores);
    isRecog = false;
  }

  void detectValidation(const std::vector<Detection>& whole, const std::vector<Detection>& crop, const RgbImage& image) {
    const DetectionVerdict v = faceDetectValidation(whole, crop, sdkConfig.cameraDescription, sdkConfig.platform);
    if (faceDetectionCallback)
      faceDetectionCallback(crop, image, v.isValid, name(v.verdict), enMessage(v.verdict), v.percent);
  }

  void livenessValidation(const std::optional<std::vector<float>>& scores) {
    const FaceValidationClass v =
        faceLivenessValidation(forRecogDetections, forRecogFaceInCenterBox, scores, currentSmallFaceThreshold);
    if (faceLivenessCallback) faceLivenessCallback(v == FaceValidationClass::VALID, name(v), vnMessage(v));
  }
};

FaceValidation::FaceValidation(SdkConfig sdkConfig, FaceDetectionCallback faceDetectionCallback,
                               FaceLivenessCallback faceLivenessCallback, EngineContext context) {
  // Without an executor, replies are posted to a manual executor nobody drains, so the engine runs
  // but reports nothing.
  if (!context.executor) {
    EKYC_LOG(Error) << "face engine created without executor: no verdict will be delivered";
    context.executor = std::make_shared<ManualExecutor>();
  }
  if (!context.clock) context.clock = &Clock::steady();
  impl_ = std::make_shared<Impl>(std::move(sdkConfig), std::move(faceDetectionCallback),
                                 std::move(faceLivenessCallback), std::move(context));
  impl_->start();
}

FaceValidation::~FaceValidation() { stop(); }

void FaceValidation::stop() {
  if (impl_) impl_->stop();
}

bool FaceValidation::runDetect(CameraImage cameraImage) { return impl_->runDetect(cameraImage); }
void FaceValidation::changeCamera(const CameraDescription& camera) { impl_->sdkConfig.cameraDescription = camera; }
const SdkConfig& FaceValidation::sdkConfig() const { return impl_->sdkConfig; }
double FaceValidation::currentSmallFaceThreshold() const { return impl_->currentSmallFaceThreshold; }
// Detection readiness only; liveness has its own flag.
bool FaceValidation::isReady() const { return impl_->detectorLoaded && impl_->detectWorkerReady; }
bool FaceValidation::isLivenessReady() const { return impl_->livenessLoaded && impl_->livenessWorkerReady; }
bool FaceValidation::loadsFinished() const { return impl_->loadsDone == 2; }
bool FaceValidation::startupFinished() const {
  return loadsFinished() && impl_->detectWorkerReady && impl_->livenessWorkerReady;
}
bool FaceValidation::isDetecting() const { return impl_->isDetecting; }
bool FaceValidation::isRecog() const { return impl_->isRecog; }

DetectionVerdict FaceValidation::faceDetectValidation(const std::vector<Detection>& whole,
                                                      const std::vector<Detection>& crop,
                                                      const CameraDescription& camera, Platform platform) {
  // Two or more faces in the whole frame outweigh a face found in the crop.
  if (whole.size() >= 2) return {FaceValidationClass::TWO_FACE, false, 0.0};
  // Only the first crop face sets the head-turn percent.
  if (!crop.empty()) return {FaceValidationClass::VALID, true, headTurnPercent(crop.front(), camera, platform)};
  return {FaceValidationClass::NO_FACE, false, 0.0};
}

// Bounding box of the three points minus three right triangles along its sides. For (0,0), (2,0),
// (0,2): box 4, triangles 2, 0 and 0, area 2.
double FaceValidation::triangleArea(double x1, double y1, double x2, double y2, double x3, double y3) {
  const double box = (std::max({y1, y2, y3}) - std::min({y1, y2, y3})) * (std::max({x1, x2, x3}) - std::min({x1, x2, x3}));
  return box - std::abs((x2 - x3) * (y2 - y3)) / 2.0 - std::abs((x2 - x1) * (y2 - y1)) / 2.0 -
         std::abs((x3 - x1) * (y3 - y1)) / 2.0;
}

double FaceValidation::computePercent(double rightArea, double leftArea) {
  // The right area's share of the total, centred on 0.5 and scaled so a share of 0.8 or more is
  // full turn: a share of 0.65 gives 50, equal areas give 0, 0.1 gives -100.
  const double r = (rightArea / (leftArea + rightArea) - 0.5) / 0.3;
  if (r > 1) return 100.0;
  if (r < -1) return -100.0;
  return r * 100.0;  // not a number when both areas are 0
}

double FaceValidation::headTurnPercent(const Detection& face, const CameraDescription& camera, Platform platform) {
  // Fewer than six key points cannot give ears and mouth, so no turn is reported.
  if (face.landmarks.size() < 6) return 0.0;
  const auto& k = face.landmarks;
  // Key points: 0 right eye, 1 left eye, 3 mouth centre, 4 right ear, 5 left ear.
  const double right = triangleArea(k[4].x, k[4].y, k[0].x, k[0].y, k[3].x, k[3].y);
  const double left = triangleArea(k[5].x, k[5].y, k[1].x, k[1].y, k[3].x, k[3].y);
  const double percent = computePercent(right, left);
  // The back camera and Android frames see the subject mirrored relative to a
  // front camera elsewhere.
  const bool negate = camera.lensDirection == LensDirection::Back || platform == Platform::Android;
  return negate ? -percent : percent;
}

std::size_t FaceValidation::getMaxIndex(std::span<const float> scores) {
  // Ties keep the first index; an empty list gives 0.
  std::size_t best = 0;
  for (std::size_t i = 1; i < scores.size(); ++i)
    if (scores[i] > scores[best]) best = i;
  return best;
}

FaceValidationClass FaceValidation::faceLivenessValidation(const std::vector<Detection>& whole,
                                                           const std::vector<Detection>& crop,
                                                           const std::optional<std::vector<float>>& scores,
                                                           double smallFaceThreshold) {
  // No scores, a missing run or a crop without exactly one face falls back to the whole frame's
  // face count.
  if (crop.size() != 1 || !scores || scores->empty())
    return whole.size() >= 2 ? FaceValidationClass::TWO_FACE : FaceValidationClass::NO_FACE;
  static constexpr FaceValidationClass kByIndex[] = {FaceValidationClass::VALID, FaceValidationClass::HAND,
                                                     FaceValidationClass::MASK, FaceValidationClass::SUNGLASSES,
                                                     FaceValidationClass::COVER};
  const std::size_t index = getMaxIndex(*scores);
  // An index past the five known classes counts as no face.
  FaceValidationClass verdict = index < std::size(kByIndex) ? kByIndex[index] : FaceValidationClass::NO_FACE;
  // The small-face check overrides any class, VALID included: a box 0.2 by 0.3 has area 0.06 and
  // is SMALL_FACE whenever the threshold exceeds 0.06.
  if (crop.front().width * crop.front().height < smallFaceThreshold) verdict = FaceValidationClass::SMALL_FACE;
  return verdict;
}

}  // namespace ekyc_sdk
