// The classifiers' preprocessing and their checks on model files.
#include <gtest/gtest.h>

#include "ai_service/card_liveness.h"
#include "ai_service/face_liveness.h"
#include "image/jpeg.h"
#include "testing/model_writer.h"
#include "testing/test_support.h"

namespace ekyc_sdk {
namespace {

TEST(ClassifierInput, WideCropIsStretchedNotPadded) {
  // 8 x 2 picture whose columns carry their index in red.
  RgbImage img(8, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x) img.at(x, y) = RgbImage::pack(static_cast<std::uint8_t>(x), 0, 200);
  const int shape[] = {1, 4, 4, 3};
  const std::vector<float> in = ImageClassifier::getProcessedImage(img, shape);
  ASSERT_EQ(in.size(), 4u * 4 * 3);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(in[(y * 4 + x) * 3 + 0], float(x * 2)) << "column " << x << " samples source column " << x * 2;
      EXPECT_EQ(in[(y * 4 + x) * 3 + 2], 200.0f) << "raw channel values, no padding";
    }
}

TEST(ClassifierInput, UnusableShapesGiveNoInput) {
  const RgbImage img = test::solidImage(4, 4, 0xFF102030u);
  const std::vector<std::vector<int>> shapes{{1, 4, 4}, {2, 4, 4, 3}, {1, 4, 4, 1}, {1, 0, 4, 3}, {1, 5000, 4, 3}};
  for (const auto& s : shapes) EXPECT_TRUE(ImageClassifier::getProcessedImage(img, s).empty()) << s.size();
  const int ok[] = {1, 2, 2, 3};
  EXPECT_TRUE(ImageClassifier::getProcessedImage(RgbImage{}, ok).empty());
}

TEST(ClassifierModel, LoadsAModelOfTheContractAndRefusesOthers) {
  test::TempDir dir;
  const std::string good = (dir.path() / "good.tflite").string();
  jpeg::writeFile(good, runtime::meanColourClassifier(16, 16, std::vector<float>(5 * 3, 0.0f), {0, 0, 3, 0, 0}));
  FaceLiveness face;
  ASSERT_TRUE(face.loadModelFile(good));
  auto scores = face.predict(test::solidImage(40, 10, 0xFF0000FFu));
  ASSERT_TRUE(scores);
  ASSERT_EQ(scores->size(), 5u);
  EXPECT_GT((*scores)[2], (*scores)[0]);
  EXPECT_FALSE(face.predict(RgbImage{})) << "empty picture";

  // A model whose input is not a picture: a plain vector through SOFTMAX.
  runtime::ModelWriter w;
  const int in = w.addTensor({1, 4});
  const int out = w.addTensor({1, 4});
  w.addOperator(runtime::op::kSoftmax, {in}, {out});
  w.setInputs({in});
  w.setOutputs({out});
  const std::string vector = (dir.path() / "vector.tflite").string();
  ASSERT_TRUE(w.writeFile(vector));
  const std::string garbage = (dir.path() / "garbage.tflite").string();
  jpeg::writeFile(garbage, std::vector<std::uint8_t>(64, 0xAB));
  for (const std::string& path : {vector, garbage, (dir.path() / "missing.tflite").string()}) {
    CardLiveness card;
    EXPECT_FALSE(card.loadModelFile(path)) << path;
    EXPECT_FALSE(card.hasInterpreter());
    EXPECT_FALSE(card.predict(test::solidImage(4, 4, 0xFF000000u))) << path;
  }
}

}  // namespace
}  // namespace ekyc_sdk
