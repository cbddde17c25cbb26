// The classifiers' preprocessing and their checks on model files.
#include <gtest/gtest.h>

#include "ai_service/card_liveness.h"
#include "ai_service/detector.h"
#include "ai_service/face_liveness.h"
#include "image/jpeg.h"
#include "testing/model_writer.h"
#include "testing/test_support.h"

namespace ekyc_sdk {
namespace {

TEST(ClassifierInput, WideCropIsStretchedNotPadded) {
  // 8 x 2 picture whose columns carry their index in red.
  RgbImage img(8, 2);
  // Red carries the column index and blue is a constant 200.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x) img.at(x, y) = RgbImage::pack(static_cast<std::uint8_t>(x), 0, 200);
  const int shape[] = {1, 4, 4, 3};
  // Width 8 shrinks to 4 and height 2 stretches to 4 by nearest neighbour, so column x samples
  // source column 2x. Unlike the detector's input, values stay raw in 0..255.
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
  // Refused shapes: rank 3, batch 2, one channel, zero height, and a 5000-row input.
  const std::vector<std::vector<int>> shapes{{1, 4, 4}, {2, 4, 4, 3}, {1, 4, 4, 1}, {1, 0, 4, 3}, {1, 5000, 4, 3}};
  for (const auto& s : shapes) EXPECT_TRUE(ImageClassifier::getProcessedImage(img, s).empty()) << s.size();
  const int ok[] = {1, 2, 2, 3};
  // An empty picture gives no input even for a usable shape.
  EXPECT_TRUE(ImageClassifier::getProcessedImage(RgbImage{}, ok).empty());
}

TEST(ClassifierModel, LoadsAModelOfTheContractAndRefusesOthers) {
  test::TempDir dir;
  const std::string good = (dir.path() / "good.tflite").string();
  // With zero weights and bias {0, 0, 3, 0, 0}, class 2 wins for any picture. The 40 x 10 picture
  // is stretched to the 16 x 16 input.
  jpeg::writeFile(good, runtime::meanColourClassifier(16, 16, std::vector<float>(5 * 3, 0.0f), {0, 0, 3, 0, 0}));
  FaceLiveness face;
  ASSERT_TRUE(face.loadModelFile(good));
  auto scores = face.predict(test::solidImage(40, 10, 0xFF0000FFu));
  ASSERT_TRUE(scores);
  ASSERT_EQ(scores->size(), 5u);
  EXPECT_GT((*scores)[2], (*scores)[0]);
  // An empty picture gives no scores, not a vector of them.
  EXPECT_FALSE(face.predict(RgbImage{})) << "empty picture";

  // A model whose input is not a picture: a plain vector through SOFTMAX.
  runtime::ModelWriter w;
  // A [1, 4] input is no picture, so a classifier must refuse to load it.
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

// A model with a picture input of `inputSize` and one FULLY_CONNECTED head
// per entry of `heads` over the picture's mean colour, each giving that many
// scores: [1, classes].
std::vector<std::uint8_t> headsModel(std::vector<int> inputShape, const std::vector<int>& heads) {
  runtime::ModelWriter w;
  const int in = w.addTensor(inputShape);
  // Averaging over axes 1 and 2, height and width, leaves the [1, 3] mean colour that every head
  // reads.
  const int axes = w.addInt32Constant({2}, {1, 2});
  const int mean = w.addTensor({1, 3});
  w.addOperator(runtime::op::kMean, {in, axes}, {mean});
  std::vector<int> outs;
  for (int classes : heads) {
    const int weights = w.addConstant({classes, 3}, std::vector<float>(static_cast<std::size_t>(classes) * 3, 0.1f));
    outs.push_back(w.addTensor({1, classes}));
    w.addOperator(runtime::op::kFullyConnected, {mean, weights, -1}, {outs.back()});
  }
  w.setInputs({in});
  w.setOutputs(outs);
  return w.finish();
}

// Two rows of 26 scores: the picture [1, 4, 4, 3] read as two rows of 24 values.
std::vector<std::uint8_t> twoRowsModel() {
  runtime::ModelWriter w;
  const int in = w.addTensor({1, 4, 4, 3});
  // The 48 input values fill two rows of 24, each mapped to 26 scores, so the output is [2, 26]
  // instead of one row.
  const int weights = w.addConstant({26, 24}, std::vector<float>(26 * 24, 0.01f));
  const int out = w.addTensor({2, 26});
  w.addOperator(runtime::op::kFullyConnected, {in, weights, -1}, {out});
  w.setInputs({in});
  w.setOutputs({out});
  return w.finish();
}

// Each model is checked against what its role needs when it loads; a model of
// another shape is refused with the mismatch named.
TEST(ModelRoles, EachRoleRefusesModelsOfAnotherShapeNamingTheMismatch) {
  test::TempDir dir;
  enum Role { Face, Card, Detection };
  const struct {
    const char* name;
    Role role;
    std::vector<std::uint8_t> model;
    // find("") matches at position 0, so for the loading cases the error check below passes
    // whatever loadError holds.
    const char* error;  // empty: loads
  } cases[] = {
      {"26 classes as the card classifier", Card, headsModel({1, 16, 16, 3}, {26}), ""},
      {"5 classes as the face classifier", Face, headsModel({1, 16, 16, 3}, {5}), ""},
      {"more classes as the face classifier", Face, headsModel({1, 16, 16, 3}, {7}), ""},
      {"5 classes as the card classifier", Card, headsModel({1, 16, 16, 3}, {5}),
       "not a card classifier: output 0 has shape [1, 5], needs 26 class scores"},
      {"3 classes as the face classifier", Face, headsModel({1, 16, 16, 3}, {3}),
       "not a face classifier: output 0 has shape [1, 3], needs at least 5 class scores"},
      {"a second output", Card, headsModel({1, 16, 16, 3}, {26, 4}),
       "not a card classifier: has 2 outputs, needs 1 of class scores"},
      {"two rows of scores", Card, twoRowsModel(), "output 0 has shape [2, 26], needs 26 class scores"},
      {"a classifier as the face detector", Detection, headsModel({1, 16, 16, 3}, {26}),
       "not a face detection model: input 0 has shape [1, 16, 16, 3], needs [1, 256, 256, 3]"},
      {"one output as the face detector", Detection, headsModel({1, 256, 256, 3}, {26}),
       "not a face detection model: has 1 outputs, needs 2 (boxes, scores)"},
      {"wrong boxes as the face detector", Detection, headsModel({1, 256, 256, 3}, {896, 896}),
       "output 0 has shape [1, 896], needs 896 boxes of 16 values"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir.path() / "model.tflite").string();
    ASSERT_TRUE(jpeg::writeFile(path, c.model));
    bool loaded = false;
    std::string error;
    if (c.role == Detection) {
      Detector d;
      loaded = d.loadModelFile(path);
      error = d.loadError();
    } else if (c.role == Face) {
      FaceLiveness f;
      loaded = f.loadModelFile(path);
      error = f.loadError();
    } else {
      CardLiveness k;
      loaded = k.loadModelFile(path);
      error = k.loadError();
    }
    // An empty error string means this case must load. A card classifier needs exactly 26 scores,
    // a face classifier at least 5, and a detector input [1, 256, 256, 3] and two outputs, boxes
    // and scores.
    EXPECT_EQ(loaded, *c.error == '\0') << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// The shared face detection model given as a classifier: refused, not run.
TEST(ModelRoles, FaceDetectionModelIsNotAClassifier) {
  // The shared detection model has two outputs, so the card classifier refuses it while the
  // detector loads it.
  EKYC_REQUIRE_SHARED(path, Detector::kModelAsset);
  CardLiveness card;
  EXPECT_FALSE(card.loadModelFile(path.string()));
  EXPECT_NE(card.loadError().find("not a card classifier: has 2 outputs"), std::string::npos) << card.loadError();
  Detector detector;
  EXPECT_TRUE(detector.loadModelFile(path.string())) << detector.loadError();
}

}  // namespace
}  // namespace ekyc_sdk
