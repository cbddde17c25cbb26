// The face engine end to end: frames in, verdicts out through the executor,
// on the real face detection model and small classifier models written here.
#include <gtest/gtest.h>

#include <cmath>

#include "ai_service/detector.h"
#include "common/platform.h"
#include "face_validation.h"
#include "image/frame_builder.h"
#include "image/image_utils.h"
#include "image/jpeg.h"
#include "testing/model_writer.h"
#include "testing/test_support.h"

namespace ekyc_sdk {
namespace {

using namespace std::chrono_literals;

// Record of one detection callback, copied out so a test can read the last verdict after the
// callback has returned. The image size is that of the image handed to the callback; the Android
// test checks it against the crop rectangle, not against the frame.
struct DetectionCall {
  std::size_t faces;
  int imageWidth, imageHeight;
  bool isValid;
  std::string name, enMessage;
  double percent;
};
// Record of one liveness callback: validity, verdict name and the Vietnamese message.
struct LivenessCall {
  bool isValid;
  std::string name, vnMessage;
};

// A liveness model whose verdict is fixed by its bias: class `winner` always
// has the largest score.
std::vector<std::uint8_t> fixedClassModel(int winner, int classes = 5) {
  // All bias entries start at zero and the winner's entry is set to 4, so with five classes and
  // winner 2 the bias is {0, 0, 4, 0, 0}.
  std::vector<float> bias(static_cast<std::size_t>(classes), 0.0f);
  bias[static_cast<std::size_t>(winner)] = 4.0f;
  // The coefficient vector holds classes * 3 zeros, so only the bias differs between classes; the
  // input is 32 x 32.
  return runtime::meanColourClassifier(32, 32, std::vector<float>(static_cast<std::size_t>(classes) * 3, 0.0f), bias);
}

class FaceEngineTest : public ::testing::Test {
protected:
  // GTEST_SKIP here skips the test body, so a checkout without the shared model or portrait
  // reports skipped tests rather than failures.
  void SetUp() override {
    auto model = test::sharedFile("models/face_detection_back.tflite");
    auto photo = test::sharedFile("photos/portrait.jpg");
    if (!model || !photo) GTEST_SKIP() << "face model or portrait not found under " << test::sharedDir();
    modelPath = model->string();
    // The portrait is decoded once per test; every config and frame below is built from it.
    portrait = *jpeg::decode(*jpeg::readFile(photo->string()));
  }

  // Screen of the image's own size (the preview shows it 1:1) and a capture
  // frame around the face, so that the face fills about half of the crop.
  SdkConfig faceFrameConfig(const RgbImage& img) {
    // Runs the detection model once on the test thread, outside any engine, to learn where the
    // face is before the capture frame is placed.
    SdkConfig c;
    c.screenSize = {double(img.width), double(img.height)};
    c.cameraDescription = {"1", LensDirection::Front, 270};
    auto loaded = runtime::Interpreter::fromFile(modelPath);
    Detector d(runtime::InterpreterHandle{loaded.interpreter.get()});
    auto faces = d.predict(img);
    // On a wrong face count the failure is recorded but a config is still returned, with the
    // default capture frame, so the caller goes on and its own checks report too.
    if (!faces || faces->size() != 1) {
      ADD_FAILURE() << "the portrait should hold one face";
      return c;
    }
    const Detection& f = faces->front();
    // Detection coordinates are fractions of the image and are scaled to pixels here, which is
    // also screen points because the screen has the image's size.
    const double cx = (f.xMin + f.width / 2) * img.width, cy = (f.yMin + f.height / 2) * img.height;
    // Widening both sides by 1.4 leaves the face about 1 / 1.96, roughly 51 %, of the crop area; a
    // face 200 px wide gives a 280 px wide frame.
    const double w = f.width * img.width * 1.4, h = f.height * img.height * 1.4;
    c.maskView = {cx - w / 2, cy - h / 2, w, h};
    return c;
  }

  // The capture frame equals the whole screen, and the screen equals the image, so the crop is the
  // whole picture.
  SdkConfig wholeImageConfig(const RgbImage& img) {
    SdkConfig c;
    c.screenSize = {double(img.width), double(img.height)};
    c.maskView = {0, 0, double(img.width), double(img.height)};
    c.cameraDescription = {"1", LensDirection::Front, 270};
    return c;
  }

  // Builds an engine over the shared executor and clock, with callbacks that append to the test's
  // records, and waits for its startup to finish. A liveness class writes a classifier fixed to
  // that class into the temp directory; without one, no file is written by this call.
  std::unique_ptr<FaceValidation> makeEngine(const SdkConfig& config, std::optional<int> livenessClass,
                                             const std::string& detectionModel = {}) {
    EngineContext ctx;
    ctx.executor = executor;
    ctx.clock = &clock;
    ctx.models.directory = dir.path().string();
    ctx.models.faceDetection = detectionModel.empty() ? modelPath : detectionModel;
    if (livenessClass) {
      const auto bytes = fixedClassModel(*livenessClass);
      jpeg::writeFile((dir.path() / "liveness.tflite").string(), bytes);
    }
    // The liveness name is set even when no model was written; the portrait test relies on the
    // engine then giving the fallback liveness verdict.
    ctx.models.faceLiveness = "liveness.tflite";
    auto engine = std::make_unique<FaceValidation>(
        config,
        [this](const std::vector<Detection>& d, const RgbImage& img, bool ok, std::string_view n, std::string_view en,
               double p) { detections.push_back({d.size(), img.width, img.height, ok, std::string(n), std::string(en), p}); },
        [this](bool ok, std::string_view n, std::string_view vn) {
          liveness.push_back({ok, std::string(n), std::string(vn)});
        },
        ctx);
    // EXPECT rather than ASSERT: the engine is still returned, so a slow or failed startup shows
    // up in the caller's own checks as well.
    EXPECT_TRUE(executor->runUntil([&] { return engine->startupFinished(); }, 60s));
    EXPECT_TRUE(engine->isReady());
    return engine;
  }

  // Offers one frame a full throttle window after the last and waits for both verdicts.
  void analyse(FaceValidation& engine, CameraImage frame) {
    clock.advance(1000);
    const std::size_t d0 = detections.size(), l0 = liveness.size();
    ASSERT_TRUE(engine.runDetect(std::move(frame)));
    ASSERT_TRUE(executor->runUntil(
        [&] { return detections.size() > d0 && liveness.size() > l0 && !engine.isDetecting() && !engine.isRecog(); },
        60s));
  }

  // Posted work runs only inside runUntil or runPending, so every callback fires on the test
  // thread at a point the test chooses.
  std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
  ManualClock clock{10'000};
  test::TempDir dir;
  std::string modelPath;
  RgbImage portrait;
  std::vector<DetectionCall> detections;
  std::vector<LivenessCall> liveness;
};

TEST_F(FaceEngineTest, PortraitFramesGiveAValidFaceLookingStraight) {
  SdkConfig config = wholeImageConfig(portrait);
  // iOS frames are not turned by the sensor orientation, so the upright portrait goes in as it is.
  config.platform = Platform::IOS;
  auto engine = makeEngine(config, std::nullopt);
  // The layout triples are pixel stride, luma padding and chroma padding, as in makeYuv420Frame.
  const struct { const char* name; CameraImage frame; } frames[] = {
      {"YUV planar", makeYuv420Frame(portrait, {1, 0, 0})},
      {"YUV interleaved, padded chroma rows", makeYuv420Frame(portrait, {2, 0, 8})},
      {"BGRA", makeBgraFrame(portrait)},
  };
  for (const auto& f : frames) {
    analyse(*engine, f.frame);
    const DetectionCall& d = detections.back();
    EXPECT_EQ(d.name, "VALID") << f.name;
    EXPECT_EQ(d.enMessage, "Valid Face") << f.name;
    EXPECT_TRUE(d.isValid) << f.name;
    EXPECT_EQ(d.faces, 1u) << f.name;
    // The percent is a signed value and only its size is checked.
    EXPECT_LT(std::abs(d.percent), 15.0) << f.name << ": a frontal face, percent " << d.percent;
    // Without a liveness model the liveness verdict is the fallback of its rule.
    EXPECT_EQ(liveness.back().name, "NO_FACE") << f.name;
    EXPECT_FALSE(liveness.back().isValid);
  }
}

TEST_F(FaceEngineTest, LivenessVerdictIsTheClassifiersChoice) {
  // Class 3 is left out here; the two-face test uses it. Only class 0 gives a valid verdict.
  const struct { int cls; const char* want; bool valid; } cases[] = {
      {0, "VALID", true}, {1, "HAND", false}, {2, "MASK", false}, {4, "COVER", false},
  };
  for (const auto& c : cases) {
    detections.clear();
    liveness.clear();
    // Each case gets a fresh engine and rewrites liveness.tflite, so the classifier always matches
    // the current case.
    auto engine = makeEngine(faceFrameConfig(portrait), c.cls);
    ASSERT_TRUE(engine->isLivenessReady());
    analyse(*engine, makeYuv420Frame(portrait, {2, 0, 0}));
    EXPECT_EQ(detections.back().name, "VALID");
    EXPECT_EQ(liveness.back().name, c.want);
    EXPECT_EQ(liveness.back().isValid, c.valid);
  }
  // The same valid class with the whole picture as capture frame: the face
  // covers less than a quarter of the crop.
  liveness.clear();
  // Class 0 still wins, but the face-size rule gives SMALL_FACE before the classifier's VALID.
  auto engine = makeEngine(wholeImageConfig(portrait), 0);
  analyse(*engine, makeYuv420Frame(portrait));
  EXPECT_EQ(liveness.back().name, "SMALL_FACE");
  EXPECT_EQ(liveness.back().vnMessage, "Đưa mặt lại gần khung chụp");
}

TEST_F(FaceEngineTest, TwoFacesInTheFrame) {
  // Four copies of the portrait in a 2 x 2 grid keep the picture's proportions.
  RgbImage pair(portrait.width * 2, portrait.height * 2);
  // The modulo makes each quadrant an exact copy of the portrait.
  for (int y = 0; y < pair.height; ++y)
    for (int x = 0; x < pair.width; ++x) pair.at(x, y) = portrait.at(x % portrait.width, y % portrait.height);
  // Capture frame over the whole grid: several faces everywhere.
  {
    auto engine = makeEngine(wholeImageConfig(pair), 0);
    analyse(*engine, makeYuv420Frame(pair));
    EXPECT_EQ(detections.back().name, "TWO_FACE");
    // With two faces the percent is reported as exactly 0.
    EXPECT_EQ(detections.back().percent, 0.0);
    EXPECT_EQ(liveness.back().name, "TWO_FACE");
  }
  // Capture frame over the top-left face only: still TWO_FACE for detection, but
  // the single face of the crop goes to the classifier.
  SdkConfig left = wholeImageConfig(pair);
  left.maskView = {0, 0, double(portrait.width), double(portrait.height)};
  // Class 3 would be the classifier's answer, but the face is as small in this portrait-sized crop
  // as in the whole-image case above, so SMALL_FACE comes first.
  auto engine = makeEngine(left, 3);
  analyse(*engine, makeYuv420Frame(pair));
  EXPECT_EQ(detections.back().name, "TWO_FACE");
  // The detection verdict is TWO_FACE even though the face list handed to the callback holds one
  // face.
  EXPECT_EQ(detections.back().faces, 1u);
  EXPECT_EQ(liveness.back().name, "SMALL_FACE") << "the classifier ran; the face is small in this crop";
}

TEST_F(FaceEngineTest, AndroidFramesAreTurnedBySensorOrientation) {
  SdkConfig config = faceFrameConfig(portrait);
  config.platform = Platform::Android;
  auto engine = makeEngine(config, std::nullopt);
  // A sensor mounted at 270 degrees delivers the scene turned a quarter
  // clockwise; the engine's 270-degree turn brings it upright again.
  analyse(*engine, makeYuv420Frame(ImageUtils::rotateClockwise(portrait, 90)));
  EXPECT_EQ(detections.back().name, "VALID");
  // The crop is computed on the upright portrait's size, so matching it shows the turn happens
  // before the crop.
  const PixelRect crop = ImageUtils::cropRect(portrait.width, portrait.height, config);
  EXPECT_EQ(detections.back().imageWidth, crop.width);
  EXPECT_EQ(detections.back().imageHeight, crop.height);

  // Switching to a back camera at 90 degrees updates the stored config; a frame turned 270 degrees
  // plus the engine's 90-degree turn comes out upright again.
  engine->changeCamera({"0", LensDirection::Back, 90});
  EXPECT_EQ(engine->sdkConfig().cameraDescription.sensorOrientation, 90);
  analyse(*engine, makeYuv420Frame(ImageUtils::rotateClockwise(portrait, 270)));
  EXPECT_EQ(detections.back().name, "VALID");
}

// Times are ms on the manual clock. A frame is taken only when the window since the last offer is
// over and no earlier frame is still being handled.
TEST_F(FaceEngineTest, ThrottleAndBusyFlagDropFrames) {
  auto engine = makeEngine(faceFrameConfig(portrait), std::nullopt);
  const CameraImage frame = makeYuv420Frame(portrait);
  clock.advance(1000);
  EXPECT_TRUE(engine->runDetect(frame)) << "first frame of a burst";
  EXPECT_TRUE(engine->isDetecting());
  clock.advance(100);
  EXPECT_FALSE(engine->runDetect(frame)) << "100 ms later: throttled";
  clock.advance(100);
  EXPECT_FALSE(engine->runDetect(frame)) << "200 ms later: throttled";
  clock.advance(150);
  // 350 ms: the window is over, but the first frame may still be in the
  // worker; it goes only when the reply has been handled.
  ASSERT_TRUE(executor->runUntil([&] { return !engine->isDetecting() && !engine->isRecog(); }, 60s));
  // Taken now that the reply is handled; each accepted frame gives one detection and one liveness
  // verdict, two of each in all.
  EXPECT_TRUE(engine->runDetect(frame));
  ASSERT_TRUE(executor->runUntil([&] { return !engine->isDetecting() && !engine->isRecog(); }, 60s));
  EXPECT_EQ(detections.size(), 2u);
  EXPECT_EQ(liveness.size(), 2u);
}

// The window is measured from the last offered frame, accepted or not.
TEST_F(FaceEngineTest, FrameOfferedWhileBusyIsDroppedAndUsesTheWindow) {
  auto engine = makeEngine(faceFrameConfig(portrait), std::nullopt);
  const CameraImage frame = makeYuv420Frame(portrait);
  clock.advance(1000);
  ASSERT_TRUE(engine->runDetect(frame));
  clock.advance(300);
  EXPECT_FALSE(engine->runDetect(frame)) << "busy: the reply has not been handled yet";
  ASSERT_TRUE(executor->runUntil([&] { return !engine->isDetecting(); }, 60s));
  clock.advance(100);
  // 400 ms after the accepted frame, but only 100 ms after the refused offer at 300 ms: refused.
  EXPECT_FALSE(engine->runDetect(frame)) << "the dropped frame opened a new window";
}

TEST_F(FaceEngineTest, BadFrameClearsTheInFlightFlagWithoutVerdict) {
  auto engine = makeEngine(faceFrameConfig(portrait), std::nullopt);
  CameraImage bad = makeYuv420Frame(portrait);
  bad.planes[1].bytes.resize(10);  // chroma plane far too short
  clock.advance(1000);
  // The frame is accepted because conversion happens in the worker; its failure clears the busy
  // flag and fires no callback.
  ASSERT_TRUE(engine->runDetect(bad));
  ASSERT_TRUE(executor->runUntil([&] { return !engine->isDetecting(); }, 60s));
  EXPECT_TRUE(detections.empty());
  EXPECT_TRUE(liveness.empty());
  analyse(*engine, makeYuv420Frame(portrait));
  EXPECT_EQ(detections.back().name, "VALID") << "later frames go on";
}

TEST_F(FaceEngineTest, FramesBeforeTheEngineIsReadyAreDropped) {
  EngineContext ctx;
  ctx.executor = executor;
  ctx.clock = &clock;
  ctx.models.faceDetection = modelPath;
  // Null callbacks are accepted; no directory or liveness model is given.
  FaceValidation engine(wholeImageConfig(portrait), nullptr, nullptr, ctx);
  // Nothing has been delivered yet: neither the model nor the worker's handshake.
  EXPECT_FALSE(engine.isReady());
  EXPECT_FALSE(engine.runDetect(makeYuv420Frame(portrait)));
  // A refused frame leaves the busy flag clear.
  EXPECT_FALSE(engine.isDetecting());
  ASSERT_TRUE(executor->runUntil([&] { return engine.isReady(); }, 60s));
  clock.advance(1000);
  EXPECT_TRUE(engine.runDetect(makeYuv420Frame(portrait)));
}

TEST_F(FaceEngineTest, MissingDetectionModelNeverTakesFrames) {
  EngineContext ctx;
  ctx.executor = executor;
  ctx.clock = &clock;
  ctx.models.directory = dir.path().string();
  // No detection model is named, so startup finishes without the engine becoming ready.
  FaceValidation engine(faceFrameConfig(portrait), nullptr, nullptr, ctx);
  ASSERT_TRUE(executor->runUntil([&] { return engine.startupFinished(); }, 60s));
  EXPECT_FALSE(engine.isReady());
  EXPECT_FALSE(engine.isLivenessReady());
  // Each offer is a full second after the last, so the throttle is not what refuses them.
  for (int i = 0; i < 3; ++i) {
    clock.advance(1000);
    EXPECT_FALSE(engine.runDetect(makeYuv420Frame(portrait)));
  }
  EXPECT_FALSE(engine.isDetecting());
}

TEST_F(FaceEngineTest, StopSilencesRepliesAndDestructionWithAFrameInFlightIsSafe) {
  auto engine = makeEngine(faceFrameConfig(portrait), 0);
  clock.advance(1000);
  ASSERT_TRUE(engine->runDetect(makeYuv420Frame(portrait)));
  engine->stop();  // joins the worker: its reply is already posted
  // The already posted reply runs here and must not reach a callback.
  executor->runPending();
  EXPECT_TRUE(detections.empty()) << "no callback after stop";
  clock.advance(1000);
  EXPECT_FALSE(engine->runDetect(makeYuv420Frame(portrait)));

  auto second = makeEngine(faceFrameConfig(portrait), 0);
  clock.advance(1000);
  ASSERT_TRUE(second->runDetect(makeYuv420Frame(portrait)));
  // Destroyed with a frame in flight; the reply that runs afterwards must find no engine to call
  // back into.
  second.reset();
  executor->runPending();
  EXPECT_TRUE(detections.empty());
}

TEST_F(FaceEngineTest, ACallbackMayDestroyItsEngine) {
  EngineContext ctx;
  ctx.executor = executor;
  ctx.clock = &clock;
  ctx.models.faceDetection = modelPath;
  std::unique_ptr<FaceValidation> engine;
  int calls = 0;
  engine = std::make_unique<FaceValidation>(
      wholeImageConfig(portrait),
      [&](const std::vector<Detection>&, const RgbImage&, bool, std::string_view, std::string_view, double) {
        ++calls;
        // Destroys the engine from inside its own detection callback.
        engine.reset();  // the screen closes on the first verdict
      },
      [&](bool, std::string_view, std::string_view) { ++calls; }, ctx);
  ASSERT_TRUE(executor->runUntil([&] { return engine->isReady(); }, 60s));
  clock.advance(1000);
  ASSERT_TRUE(engine->runDetect(makeYuv420Frame(portrait)));
  // The condition reads the unique_ptr itself, so it holds only once the callback has reset it.
  ASSERT_TRUE(executor->runUntil([&] { return engine == nullptr; }, 60s));
  executor->runPending();
  EXPECT_EQ(calls, 1) << "nothing after the engine is gone, not even the liveness verdict of that frame";
}

}  // namespace
}  // namespace ekyc_sdk
