// The demo card classifier and the synthetic card pictures together: every
// class's picture, seen by the simulated back camera of either platform at
// every shot size, is classified as that class by the card engine, and a
// camera facing nothing is "background".
#include <QImage>
#include <gtest/gtest.h>

#include "demo_models.h"
#include "ai_service/card_liveness.h"
#include "card_validation.h"
#include "demo_card_markers.h"
#include "demo_cards.h"
#include "platform/capture_storage.h"
#include "platform/scheduler.h"
#include "platform/simulated_camera.h"
#include "runtime/interpreter.h"
#include "ui_fixture.h"
#include "utils/executor.h"

namespace ekyc::testing {
namespace {

using ekyc_sdk::CardValidationClass;
using ekyc_sdk::Platform;

// Records what the engine reports through its callback; the image and the flag are ignored.
struct Receiver : ekyc_sdk::CardValidationCallBack {
  std::optional<CardValidationClass> cardClass;
  bool called = false;
  void takePicture(std::optional<ekyc_sdk::RgbImage>, std::optional<CardValidationClass> c, bool) override {
    called = true;
    // An engine that reports no class leaves nullopt, which the checks compare as a mismatch.
    cardClass = c;
  }
};

// The model file inside the demo model directory.
std::string demoModelPath() { return std::string(EKYC_DEMO_MODEL_DIR) + "/" + demo_models::kCardClassifierFile; }

TEST(DemoCardClassifier, HasTheCardModelsTensorsAndLoads) {
  const std::vector<std::uint8_t> bytes = demo_models::cardClassifier();
  ekyc_sdk::runtime::LoadResult model = ekyc_sdk::runtime::Interpreter::fromBuffer(bytes);
  ASSERT_TRUE(model) << model.error;
  // One 224x224 RGB picture in, 26 scores out.
  EXPECT_EQ(model.interpreter->input(0).shape, (std::vector<int>{1, 224, 224, 3}));
  EXPECT_EQ(model.interpreter->output(0).shape, (std::vector<int>{1, 26}));
  // An empty mismatch list means the model fits the role the card liveness check expects.
  EXPECT_TRUE(ekyc_sdk::ImageClassifier::roleMismatch(*model.interpreter, ekyc_sdk::CardLiveness::kRole).empty());
}

// Marker colours are the classifier's whole contract: distinct, and far
// enough apart that no colour is within reach of two classes.
TEST(DemoCardClassifier, ClassColoursAreFarApart) {
  for (std::size_t i = 1; i < demo_models::kCardClasses; ++i)
    for (std::size_t j = i + 1; j < demo_models::kCardClasses; ++j) {
      const auto a = demo_models::markerColour(i), b = demo_models::markerColour(j);
      // Straight-line distance in RGB; more than twice the tolerance means no colour can lie
      // within tolerance of both markers.
      const float d = std::hypot(a.r - b.r, a.g - b.g, a.b - b.b);
      EXPECT_GT(d, 2 * demo_models::kMarkerTolerance) << i << " and " << j;
    }
}

struct Sight {
  Platform platform;
  QSize screen;
};

// Names such as "Android_390x844".
std::string sightName(const ::testing::TestParamInfo<Sight>& info) {
  return std::string(info.param.platform == Platform::IOS ? "iOS_" : "Android_") +
         std::to_string(info.param.screen.width()) + "x" + std::to_string(info.param.screen.height());
}

class DemoCardPictures : public ::testing::TestWithParam<Sight> {};

TEST_P(DemoCardPictures, EveryClassIsRecognisedThroughTheCamera) {
  testApp();
  const Sight sight = GetParam();
  platform::VirtualScheduler clock;
  platform::CaptureStorage storage;
  platform::SimulatedCameraOptions options;
  options.scheduler = &clock;
  options.storage = &storage;
  options.platform = sight.platform;
  platform::SimulatedCameraService cameras(options);
  const ekyc_sdk::CameraDescription back{"0", ekyc_sdk::LensDirection::Back, 90};
  platform::CameraControllerOptions open;
  open.camera = back;
  // iOS opens at the very high preset and Android at high, so the two pictures differ in size.
  open.preset = sight.platform == Platform::IOS ? platform::ResolutionPreset::VeryHigh : platform::ResolutionPreset::High;
  auto camera = cameras.createController(open);
  camera->initialize([](const platform::CameraResult&) {});
  // Runs the camera's set-up answer, so the stream below can start.
  clock.runDue();
  std::optional<ekyc_sdk::CameraImage> frame;
  // Keeps only the latest frame; check() clears it before each scene.
  ASSERT_TRUE(camera->startImageStream([&](ekyc_sdk::CameraImage f) { frame = std::move(f); }).ok());

  ekyc_sdk::SdkConfig config;
  config.screenSize = {double(sight.screen.width()), double(sight.screen.height())};
  // The card window: 16 in from each side and 228 high; on a 390 wide screen it is 358 wide.
  config.maskView = {16, 200, sight.screen.width() - 32.0, 228};
  config.cameraDescription = back;
  config.platform = sight.platform;
  // One engine per side: the back classes are only themselves on the back.
  Receiver receiver;
  auto executor = std::make_shared<ekyc_sdk::ManualExecutor>();
  ekyc_sdk::EngineContext context{executor};
  context.models.cardLiveness = demoModelPath();
  ekyc_sdk::CardValidation frontEngine(config, receiver, context);
  // The back engine is built after the step is set to card back; the front engine was built before
  // the change.
  config.validationStep = ekyc_sdk::ValidationStep::CARDBACK;
  ekyc_sdk::CardValidation backEngine(config, receiver, context);
  // Loading runs on the manual executor, so it is driven here for up to 10 seconds.
  ASSERT_TRUE(executor->runUntil([&] { return frontEngine.loadFinished() && backEngine.loadFinished(); },
                                 std::chrono::seconds(10)));
  ASSERT_TRUE(frontEngine.isModelReady()) << "demo model missing: " << demoModelPath();

  demo::SceneGeometry geometry;
  // The camera picture upright, so the scene is laid out as the screen shows it.
  geometry.picture = static_cast<platform::SimulatedCameraController&>(*camera).uprightSize();
  geometry.screen = sight.screen;
  geometry.window = QRectF(16, 200, sight.screen.width() - 32.0, 228);
  auto check = [&](const QImage& scene, ekyc_sdk::CardValidation& engine) -> std::optional<CardValidationClass> {
    scene.isNull() ? cameras.scene("0").showNothing() : cameras.scene("0").showPicture(scene);
    frame.reset();
    // One 40-unit step delivers a new frame of the new scene.
    clock.advance(40);
    // Reset so that a class left from the previous check cannot pass as this one's.
    receiver = Receiver{};
    if (sight.platform == Platform::IOS) {
      std::string path;
      // On iOS a still picture is taken and its path is answered when the clock runs.
      camera->takePicture([&](const platform::CameraResult& r) { path = r.path.toStdString(); });
      clock.runDue();
      engine.detectFromFile(path);
    } else {
      // On Android the check needs a streamed frame; none means no class.
      if (!frame) return std::nullopt;
      engine.detect(*frame);
    }
    return receiver.cardClass;
  };
  for (const CardValidationClass c : demo::modelClasses()) {
    SCOPED_TRACE(std::string(ekyc_sdk::name(c)));
    // Classes whose name contains "back" go to the back engine, every other class to the front
    // engine.
    const bool back = ekyc_sdk::name(c).find("back") != std::string_view::npos;
    EXPECT_EQ(check(demo::cardScene(c, geometry), back ? backEngine : frontEngine), c);
  }
  // A null image shows nothing, which must read as background.
  EXPECT_EQ(check(QImage(), frontEngine), CardValidationClass::invalid_background) << "a camera facing nothing";
}

// Three Android and two iOS screen sizes.
INSTANTIATE_TEST_SUITE_P(Sights, DemoCardPictures,
                         ::testing::Values(Sight{Platform::Android, {390, 844}}, Sight{Platform::Android, {320, 568}},
                                           Sight{Platform::Android, {430, 932}}, Sight{Platform::IOS, {390, 844}},
                                           Sight{Platform::IOS, {360, 640}}),
                         sightName);

}  // namespace
}  // namespace ekyc::testing
