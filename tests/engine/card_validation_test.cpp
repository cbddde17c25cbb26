// The card engine end to end, from JPEG files and camera frames, with a small
// card classifier written here whose class follows the picture's colour.
#include <gtest/gtest.h>

#include "card_validation.h"
#include "image/frame_builder.h"
#include "image/jpeg.h"
#include "testing/model_writer.h"
#include "testing/test_support.h"

namespace ekyc_sdk {
namespace {

using namespace std::chrono_literals;

// Each takePicture call is kept so tests can count the reports and inspect their image, class and
// verdict.
struct Recorder : CardValidationCallBack {
  struct Call {
    std::optional<RgbImage> image;
    std::optional<CardValidationClass> cardClass;
    bool isValid;
  };
  std::vector<Call> calls;
  void takePicture(std::optional<RgbImage> image, std::optional<CardValidationClass> c, bool ok) override {
    calls.push_back({std::move(image), c, ok});
  }
};

// 26 classes: a red picture scores highest for index 1 (CCCD front), a green
// one for 18 (chip back), a blue one for 25 (passport).
std::vector<std::uint8_t> colourCardModel() {
  // Only three weights are non-zero, and the bias is 0. Red (230, 20, 20) therefore scores 0.05 *
  // 230 = 11.5 for class 1, against 0.05 * 20 = 1.0 for classes 18 and 25; green and blue pick 18
  // and 25 the same way.
  std::vector<float> w(26 * 3, 0.0f);
  w[1 * 3 + 0] = 0.05f;
  w[18 * 3 + 1] = 0.05f;
  w[25 * 3 + 2] = 0.05f;
  return runtime::meanColourClassifier(48, 64, w, std::vector<float>(26, 0.0f));
}

class CardEngineTest : public ::testing::Test {
protected:
  std::unique_ptr<CardValidation> makeEngine(ValidationStep step, bool withModel = true) {
    // Without the model the directory has no card.tflite, which is the missing-model case.
    if (withModel) jpeg::writeFile((dir.path() / "card.tflite").string(), colourCardModel());
    SdkConfig config;
    config.screenSize = {360, 640};
    // The card mask on a 360 x 640 screen is (16, 210, 328, 228), per the comment. That is the
    // area the engine crops after scaling to the picture.
    config.maskView = SdkConfig::cardMask(config.screenSize);  // (16, 210, 328, 228)
    config.validationStep = step;
    config.cameraDescription = {"0", LensDirection::Back, 90};
    EngineContext ctx;
    ctx.executor = executor;
    ctx.models.directory = dir.path().string();
    ctx.models.cardLiveness = "card.tflite";
    auto engine = std::make_unique<CardValidation>(config, recorder, ctx);
    // The model loads through the manual executor, which runs tasks only when driven, so runUntil
    // pumps it until loading finishes or 60 s pass.
    EXPECT_TRUE(executor->runUntil([&] { return engine->loadFinished(); }, 60s));
    return engine;
  }

  std::string writeJpeg(const RgbImage& img, int orientation, const std::string& name) {
    const std::string path = (dir.path() / name).string();
    // The JPEG is encoded at quality 100, with the given orientation tag.
    jpeg::writeFile(path, jpeg::encode(img, 100, orientation));
    return path;
  }

  std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
  test::TempDir dir;
  Recorder recorder;
};

TEST_F(CardEngineTest, JpegFileIsClassifiedJudgedAndResizedForUpload) {
  // The front screen accepts a CCCD front but reports a chip back as invalid_SIDE. The back screen
  // accepts both a chip back and a passport.
  const struct { const char* name; std::uint32_t colour; ValidationStep step; CardValidationClass want; bool ok; } cases[] = {
      {"CCCD front on the front screen", RgbImage::pack(230, 20, 20), ValidationStep::CARDFRONT,
       CardValidationClass::valid_front_CCCD, true},
      {"chip back on the front screen", RgbImage::pack(20, 230, 20), ValidationStep::CARDFRONT,
       CardValidationClass::invalid_SIDE, false},
      {"chip back on the back screen", RgbImage::pack(20, 230, 20), ValidationStep::CARDBACK,
       CardValidationClass::valid_back_chip, true},
      {"passport on the back screen", RgbImage::pack(20, 20, 230), ValidationStep::CARDBACK,
       CardValidationClass::valid_PASSPORT, true},
  };
  for (const auto& c : cases) {
    recorder.calls.clear();
    auto engine = makeEngine(c.step);
    ASSERT_TRUE(engine->isModelReady());
    engine->detectFromFile(writeJpeg(test::solidImage(720, 1280, c.colour), 0, "card.jpg"));
    ASSERT_EQ(recorder.calls.size(), 1u) << c.name;
    const auto& call = recorder.calls[0];
    ASSERT_TRUE(call.image && call.cardClass) << c.name;
    EXPECT_EQ(*call.cardClass, c.want) << c.name;
    EXPECT_EQ(call.isValid, c.ok) << c.name;
    // 720 x 1280 on a 360 x 640 screen crops 656 x 456, sent as 691 x 480.
    EXPECT_EQ(call.image->width, 691) << c.name;
    EXPECT_EQ(call.image->height, 480) << c.name;
  }
}

TEST_F(CardEngineTest, OrientationTagIsAppliedBeforeTheCrop) {
  auto engine = makeEngine(ValidationStep::CARDFRONT);
  // Upright the picture is red at the crop and green elsewhere; stored turned
  // a quarter with tag 6, as a phone held upright writes it.
  RgbImage upright = test::solidImage(720, 1280, RgbImage::pack(20, 230, 20));
  // The red block exactly covers the doubled mask rectangle, so the class depends only on where
  // the crop lands.
  for (int y = 420; y < 420 + 456; ++y)
    for (int x = 32; x < 32 + 656; ++x) upright.at(x, y) = RgbImage::pack(230, 20, 20);
  // Orientation 8 turns the picture a quarter, and tag 6 turns it back when applied on decoding.
  // If the tag were ignored, the crop would fall on green and give the chip-back class.
  engine->detectFromFile(writeJpeg(jpeg::applyOrientation(upright, 8), 6, "tagged.jpg"));
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].cardClass, CardValidationClass::valid_front_CCCD);
  EXPECT_EQ(recorder.calls[0].image->width, 691);
}

TEST_F(CardEngineTest, CameraFrameIsChecked) {
  auto engine = makeEngine(ValidationStep::CARDFRONT);
  // The picture is converted to a YUV 4:2:0 camera frame. A passport is accepted on the front
  // screen too.
  engine->detect(makeYuv420Frame(test::solidImage(720, 1280, RgbImage::pack(20, 20, 230)), {2, 0, 0}));
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].cardClass, CardValidationClass::valid_PASSPORT);
  EXPECT_TRUE(recorder.calls[0].isValid);
}

TEST_F(CardEngineTest, FailuresReportNoImageNoClassNotValid) {
  auto engine = makeEngine(ValidationStep::CARDFRONT);
  const std::string garbage = (dir.path() / "garbage.jpg").string();
  // Eight ASCII bytes with no JPEG header.
  const std::vector<std::uint8_t> junk{'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'};
  jpeg::writeFile(garbage, junk);
  // A valid card front (red) cut short: whole, it would pass and be uploaded.
  const std::string cut = (dir.path() / "cut.jpg").string();
  const std::vector<std::uint8_t> red = jpeg::encode(test::solidImage(720, 1280, RgbImage::pack(230, 20, 20)));
  // Only the first third of a valid red JPEG is kept, so decoding ends early.
  jpeg::writeFile(cut, std::vector<std::uint8_t>(red.begin(), red.begin() + static_cast<std::ptrdiff_t>(red.size() / 3)));
  CameraImage badFrame = makeYuv420Frame(test::solidImage(64, 64, 0xFF0000FFu));
  // Removing one byte from the first plane makes it shorter than the frame size, so the frame
  // cannot be converted.
  badFrame.planes[0].bytes.pop_back();
  const struct { const char* name; std::function<void()> run; const char* reason; } cases[] = {
      {"undecodable file", [&] { engine->detectFromFile(garbage); }, "not a JPEG picture"},
      {"file cut short", [&] { engine->detectFromFile(cut); }, "damaged picture: Premature end of JPEG file"},
      {"missing file", [&] { engine->detectFromFile((dir.path() / "none.jpg").string()); }, "cannot read"},
      {"no image", [&] { engine->detectImage(std::nullopt); }, "no image"},
      {"empty image", [&] { engine->detectImage(RgbImage{}); }, "no image"},
      {"image shorter than its size", [&] {
         RgbImage broken(640, 480);
         // The pixel buffer holds only 100 values for a 640 x 480 size, which counts as no image.
         broken.pixels.resize(100);
         engine->detectImage(broken);
       }, "no image"},
      {"short frame", [&] { engine->detect(badFrame); }, "frame not convertible"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recorder.calls.clear();
    c.run();
    // Each failure must report exactly once, with no image, no class and false, and lastFailure
    // must name the reason.
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_FALSE(recorder.calls[0].image);
    EXPECT_FALSE(recorder.calls[0].cardClass);
    EXPECT_FALSE(recorder.calls[0].isValid);
    EXPECT_NE(engine->lastFailure().find(c.reason), std::string::npos) << engine->lastFailure();
  }
}

TEST_F(CardEngineTest, MissingModelReportsNoImageNoClassNotValid) {
  auto engine = makeEngine(ValidationStep::CARDFRONT, /*withModel=*/false);
  // Without the model the engine still answers each request once, reporting not valid rather than
  // staying silent.
  EXPECT_FALSE(engine->isModelReady());
  engine->detectFromFile(writeJpeg(test::solidImage(720, 1280, RgbImage::pack(230, 20, 20)), 0, "card.jpg"));
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_FALSE(recorder.calls[0].image);
  EXPECT_FALSE(recorder.calls[0].cardClass);
  EXPECT_FALSE(recorder.calls[0].isValid);
  EXPECT_EQ(engine->lastFailure(), "card model not loaded");
}

}  // namespace
}  // namespace ekyc_sdk
