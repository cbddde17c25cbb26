// The face detector: loading failures, preprocessing, the spurious-box filter
// and the real model on a portrait.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

#include "ai_service/detector.h"
#include "common/log.h"
#include "image/jpeg.h"
#include "testing/model_writer.h"
#include "testing/test_support.h"

namespace ekyc_sdk {
namespace {

// Collects log lines for the test's lifetime.
class LogCapture {
public:
  // The sink is installed for this object's lifetime. The mutex orders appends from the sink
  // against reads in text().
  LogCapture() {
    log::setSink([this](log::Level, std::string_view line) {
      std::lock_guard lock(mutex_);
      text_ += std::string(line) + "\n";
    });
  }
  // An empty sink is put back so that later tests do not write into a destroyed capture.
  ~LogCapture() { log::setSink({}); }
  std::string text() {
    std::lock_guard lock(mutex_);
    return text_;
  }

private:
  std::mutex mutex_;
  std::string text_;
};

// An interpreter whose outputs the test sets, and which keeps the last input.
class FakeInterpreter : public runtime::Interpreter {
public:
  // The shapes match what the detector checks on load: an input of [1, h, w, 3], 896 boxes of 16
  // values and 896 single scores, all float.
  FakeInterpreter(int height, int width) {
    in_.shape = {1, height, width, 3};
    in_.type = runtime::ElementType::Float32;
    boxesInfo_.shape = {1, 896, 16};
    boxesInfo_.type = runtime::ElementType::Float32;
    scoresInfo_.shape = {1, 896, 1};
    scoresInfo_.type = runtime::ElementType::Float32;
  }
  std::size_t inputCount() const override { return 1; }
  std::size_t outputCount() const override { return 2; }
  const runtime::TensorInfo& input(std::size_t) const override { return in_; }
  const runtime::TensorInfo& output(std::size_t k) const override { return k == 0 ? boxesInfo_ : scoresInfo_; }
  bool setInput(std::span<const float> data) override {
    lastInput.assign(data.begin(), data.end());
    return true;
  }
  bool invoke() override { return true; }
  std::span<const float> outputData(std::size_t k) const override { return k == 0 ? boxes : scores; }
  const std::string& error() const override { return error_; }

  std::vector<float> boxes = std::vector<float>(896 * 16, 0.0f);
  // Every anchor starts at logit -50, far below the threshold, so only anchors given a box by
  // setBox can become detections.
  std::vector<float> scores = std::vector<float>(896, -50.0f);
  std::vector<float> lastInput;

  // Places a face box (fractions of the image) on anchor i, with a logit.
  void setBox(int i, double xMin, double yMin, double width, double height, float logit) {
    // The first 512 anchors lie on a 16 x 16 grid with two per cell; the remaining 384 lie on an 8
    // x 8 grid with six per cell. For anchor 100: column 100/2 % 16 = 2 and row 100/32 = 3, so the
    // centre is (2.5/16, 3.5/16) = (0.15625, 0.21875).
    const double xc = (i < 512 ? (i / 2 % 16 + 0.5) / 16 : ((i - 512) / 6 % 8 + 0.5) / 8);
    const double yc = (i < 512 ? (i / 32 + 0.5) / 16 : ((i - 512) / 48 + 0.5) / 8);
    float* b = &boxes[static_cast<std::size_t>(i) * 16];
    // Raw values are in pixels of the 256 input: the box centre's offset from the anchor, then the
    // size. Face A's x offset is (0.2 + 0.125 - 0.15625) * 256 = 43.2.
    b[0] = static_cast<float>((xMin + width / 2 - xc) * 256);
    b[1] = static_cast<float>((yMin + height / 2 - yc) * 256);
    b[2] = static_cast<float>(width * 256);
    b[3] = static_cast<float>(height * 256);
    scores[i] = logit;
  }

private:
  runtime::TensorInfo in_, boxesInfo_, scoresInfo_;
  std::string error_;
};

// With no interpreter, predict gives no value at all, not an empty list of faces.
TEST(Detector, WithoutInterpreterPredictGivesNoResult) {
  Detector detector;
  EXPECT_FALSE(detector.hasInterpreter());
  EXPECT_FALSE(detector.predict(RgbImage(8, 8)).has_value());
}

TEST(Detector, LoadFailuresAreLoggedAndLeaveNoInterpreter) {
  const std::string dir = ::testing::TempDir() + "/h4_detector_models";
  std::filesystem::create_directories(dir);
  const std::string wrongLayout = dir + "/wrong_layout.tflite";
  {
    std::ofstream f(wrongLayout, std::ios::binary);
    // This is a valid model of the wrong kind: a 4 x 4 classifier, refused by the detector's input
    // shape check.
    const std::vector<std::uint8_t> classifier = runtime::meanColourClassifier(4, 4, {1, 0, 0}, {0});
    f.write(reinterpret_cast<const char*>(classifier.data()), static_cast<std::streamsize>(classifier.size()));
  }
  const std::string garbage = dir + "/garbage.tflite";
  // 100 bytes of 'B' are no model file at all. The test expects the logged error to contain
  // "TFL3".
  std::ofstream(garbage, std::ios::binary) << std::string(100, 'B');

  struct Case { const char* name; std::function<bool(Detector&)> load; const char* logged; };
  const Case table[] = {
      {"missing directory", [&](Detector& d) { return d.loadModel(dir + "/nowhere"); }, "cannot open model file"},
      {"not a model", [&](Detector& d) { return d.loadModelFile(garbage); }, "TFL3"},
      {"wrong tensors", [&](Detector& d) { return d.loadModelFile(wrongLayout); }, "not a face detection model: input 0 has shape [1, 4, 4, 3]"},
  };
  // A new capture and detector for each case keep one case's log lines from satisfying another.
  for (const Case& c : table) {
    LogCapture capture;
    Detector detector;
    EXPECT_FALSE(c.load(detector)) << c.name;
    EXPECT_FALSE(detector.hasInterpreter()) << c.name;
    EXPECT_FALSE(detector.predict(RgbImage(8, 8)).has_value()) << c.name;
    EXPECT_NE(capture.text().find(c.logged), std::string::npos) << c.name << ": " << capture.text();
  }
}

TEST(Detector, PreprocessingStretchesByNearestNeighbourAndNormalises) {
  // Stretching 2 x 2 to 4 x 4 by nearest neighbour takes output columns and rows 0 and 1 from
  // pixel 0, and 2 and 3 from pixel 1. Each value becomes (v - 127.5) / 127.5, so 0 maps to -1 and
  // 255 maps to 1.
  RgbImage image(2, 2);
  image.at(0, 0) = RgbImage::pack(0, 255, 127);
  image.at(1, 0) = RgbImage::pack(255, 0, 0);
  image.at(0, 1) = RgbImage::pack(10, 20, 30);
  image.at(1, 1) = RgbImage::pack(200, 100, 50);
  Detector detector;
  const std::vector<int> shape{1, 4, 4, 3};
  const std::vector<float> out = detector.getProcessedImage(image, shape);
  ASSERT_EQ(out.size(), 48u);
  // The output is laid out row by row, then column, then channel.
  const auto value = [&](int x, int y, int c) { return out[(static_cast<std::size_t>(y) * 4 + x) * 3 + c]; };
  EXPECT_FLOAT_EQ(value(0, 0, 0), -1.0f);
  EXPECT_FLOAT_EQ(value(1, 1, 1), 1.0f);
  // Output column 1 still samples pixel (0, 0), whose blue is 127, giving about -0.0039.
  EXPECT_FLOAT_EQ(value(1, 0, 2), static_cast<float>((127 - 127.5) / 127.5));
  EXPECT_FLOAT_EQ(value(2, 0, 0), 1.0f);  // columns 2 and 3 come from pixel column 1
  EXPECT_FLOAT_EQ(value(3, 1, 0), 1.0f);
  EXPECT_FLOAT_EQ(value(0, 2, 0), static_cast<float>((10 - 127.5) / 127.5));
  EXPECT_FLOAT_EQ(value(3, 3, 2), static_cast<float>((50 - 127.5) / 127.5));
}

TEST(Detector, PredictDecodesSuppressesAndSortsThroughTheInterpreter) {
  FakeInterpreter fake(256, 256);
  fake.setBox(100, 0.20, 0.30, 0.25, 0.25, 3.0f);   // face A
  // This box sits 0.01 from A with the same size, so the overlap is far above the suppression
  // threshold and the lower score 2.0 loses.
  fake.setBox(102, 0.21, 0.30, 0.25, 0.25, 2.0f);   // overlaps A, lower score: suppressed
  fake.setBox(700, 0.60, 0.60, 0.20, 0.20, 6.0f);   // face B, best
  fake.setBox(300, 0.50, 0.10, 0.10, 0.10, 1.0f);   // below 0.8 (sigmoid(1) = 0.73)
  Detector detector(runtime::InterpreterHandle{&fake});
  ASSERT_TRUE(detector.hasInterpreter());
  const auto result = detector.predict(RgbImage(640, 480));
  ASSERT_TRUE(result.has_value());
  // Results come best first: B with logit 6 ahead of A with logit 3.
  ASSERT_EQ(result->size(), 2u);
  EXPECT_NEAR((*result)[0].xMin, 0.60, 1e-5);
  EXPECT_NEAR((*result)[1].xMin, 0.20, 1e-5);
  EXPECT_GT((*result)[0].score, (*result)[1].score);
  // The 640 x 480 picture reaches the interpreter stretched to the model's 256 x 256 x 3.
  EXPECT_EQ(fake.lastInput.size(), 256u * 256u * 3u);
}

TEST(Detector, PredictRemovesTheSpuriousCornerBox) {
  struct Case { const char* name; double xMin; bool removed; };
  // The case names give the rounding of xMin that decides whether the box near the top-right
  // corner counts as the spurious box; only 0.891 is removed.
  for (const Case c : {Case{"rounds to 89", 0.891, true}, Case{"rounds to 90", 0.896, false}}) {
    FakeInterpreter fake(256, 256);
    fake.setBox(40, c.xMin, 0.018, 0.09, 0.094, 4.0f);
    Detector detector(runtime::InterpreterHandle{&fake});
    const auto result = detector.predict(RgbImage(100, 100));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->empty(), c.removed) << c.name;
  }
}

TEST(Detector, SpuriousBoxFilterRemovesOnlyTheLaterOfTwo) {
  const Detection spurious1{0.95, 0.891, 0.018, 0.09, 0.094, {}};
  const Detection spurious2{0.90, 0.889, 0.021, 0.091, 0.089, {}};
  const Detection face{0.99, 0.3, 0.3, 0.2, 0.2, {}};
  struct Case { const char* name; std::vector<Detection> in; std::vector<double> keptScores; };
  // With two matching boxes only the later one in the list goes. The yMin of 0.025 and the width
  // of 0.0849 round to different hundredths, so those boxes stay.
  const Case table[] = {
      {"lone spurious", {spurious1}, {}},
      {"two spurious: later removed", {face, spurious1, spurious2}, {0.99, 0.95}},
      {"yMin 0.025 rounds to 3", {Detection{0.9, 0.891, 0.025, 0.09, 0.09, {}}}, {0.9}},
      {"width 0.0849 rounds to 8", {Detection{0.9, 0.891, 0.018, 0.0849, 0.09, {}}}, {0.9}},
      {"nothing to remove", {face}, {0.99}},
  };
  for (const Case& c : table) {
    std::vector<Detection> list = c.in;
    Detector::dropSpuriousBox(list);
    std::vector<double> scores;
    for (const Detection& d : list) scores.push_back(d.score);
    EXPECT_EQ(scores, c.keptScores) << c.name;
  }
}

TEST(Detector, RealModelFindsTheOneFaceInThePortrait) {
  EKYC_REQUIRE_SHARED(model, Detector::kModelAsset);
  EKYC_REQUIRE_SHARED(photo, "photos/portrait.jpg");
  Detector detector;
  // loadModel takes the directory and finds the asset in it.
  ASSERT_TRUE(detector.loadModel(test::sharedDir().string()));
  const auto bytes = jpeg::readFile(photo.string());
  ASSERT_TRUE(bytes.has_value());
  const auto image = jpeg::decode(*bytes);
  ASSERT_TRUE(image.has_value());

  const auto result = detector.predict(*image);
  ASSERT_TRUE(result.has_value());
  ASSERT_EQ(result->size(), 1u);
  const Detection& face = result->front();
  EXPECT_GE(face.score, 0.8);
  EXPECT_GT(face.width, 0.05);
  EXPECT_LT(face.width, 0.9);
  EXPECT_GT(face.height, 0.05);
  EXPECT_GE(face.xMin, 0.0);
  EXPECT_LE(face.xMin + face.width, 1.0);
  ASSERT_EQ(face.landmarks.size(), 6u);
  const Landmark& rightEye = face.landmarks[0];
  const Landmark& leftEye = face.landmarks[1];
  const Landmark& nose = face.landmarks[2];
  const Landmark& mouth = face.landmarks[3];
  // Landmarks come in the order right eye, left eye, nose, mouth; only these four of the six are
  // checked.
  EXPECT_LT(rightEye.x, leftEye.x) << "the subject's right eye is at the image's left";
  // Since y grows downwards, both eyes must lie above the nose and the nose above the mouth.
  EXPECT_LT(std::max(rightEye.y, leftEye.y), nose.y);
  EXPECT_LT(nose.y, mouth.y);
  for (const Landmark* p : {&rightEye, &leftEye, &nose, &mouth}) {
    EXPECT_GT(p->x, face.xMin);
    EXPECT_LT(p->x, face.xMin + face.width);
    EXPECT_GT(p->y, face.yMin);
    EXPECT_LT(p->y, face.yMin + face.height);
  }
  // The same detector gives the same answer again (cached anchors and buffers).
  const auto again = detector.predict(*image);
  ASSERT_TRUE(again.has_value());
  ASSERT_EQ(again->size(), 1u);
  EXPECT_DOUBLE_EQ(again->front().score, face.score);

  // A plain grey picture has no face.
  RgbImage grey(320, 240);
  for (auto& p : grey.pixels) p = RgbImage::pack(128, 128, 128);
  // A picture with no face gives a present but empty list; a missing value is kept for failures.
  const auto none = detector.predict(grey);
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
}

}  // namespace
}  // namespace ekyc_sdk
