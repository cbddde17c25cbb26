#include "demo_models.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "demo_card_markers.h"
#include "testing/model_writer.h"

namespace ekyc::demo_models {

using namespace ekyc_sdk::runtime;

std::vector<std::uint8_t> faceClassifier() {
  ModelWriter w;
  const int n = kFaceInputSize;
  const int input = w.addTensor({1, n, n, 3}, ElementType::Float32, "image");
  // Marker strengths per pixel, each relu(a*r + b*g + c*b + d), in the order
  // of the classes they stand for: hand (yellow), mask (blue), sunglasses
  // (magenta), cover (green).
  const int filter = w.addConstant({4, 1, 1, 3},
                                   {
                                       0.5f, 0.5f, -1.0f,   // yellow: red and green high, blue low
                                       -0.5f, -0.5f, 1.0f,  // blue
                                       0.5f, -1.0f, 0.5f,   // magenta: red and blue high, green low
                                       -0.5f, 1.0f, -0.5f,  // green
                                   },
                                   "marker_filter");
  const int thresholds = w.addConstant({4}, {-140.0f, -100.0f, -130.0f, -100.0f}, "marker_thresholds");
  const int markers = w.addTensor({1, n, n, 4}, ElementType::Float32, "markers");
  OperatorOptions conv;
  conv.kind = OptionsKind::Conv2D;
  conv.padding = Padding::Valid;
  conv.activation = FusedActivation::Relu;
  w.addOperator(op::kConv2D, {input, filter, thresholds}, {markers}, conv);

  const int axes = w.addInt32Constant({2}, {1, 2}, "axes");
  const int mean = w.addTensor({1, 4}, ElementType::Float32, "marker_means");
  w.addOperator(op::kMean, {markers, axes}, {mean});

  // A marker filling 1 % of the picture at full strength (about 100) gives a
  // mean of 1, which weighs 4 against the bare face's constant 4.
  constexpr float k = 4.0f;
  const int weights = w.addConstant({kFaceClasses, 4},
                                    {
                                        0, 0, 0, 0,  // bare face: the constant alone
                                        k, 0, 0, 0,  // hand
                                        0, k, 0, 0,  // mask
                                        0, 0, k, 0,  // sunglasses
                                        0, 0, 0, k,  // cover
                                    },
                                    "class_weights");
  const int bias = w.addConstant({kFaceClasses}, {4.0f, 0, 0, 0, 0}, "class_bias");
  const int logits = w.addTensor({1, kFaceClasses}, ElementType::Float32, "logits");
  w.addOperator(op::kFullyConnected, {mean, weights, bias}, {logits});
  const int scores = w.addTensor({1, kFaceClasses}, ElementType::Float32, "scores");
  w.addOperator(op::kSoftmax, {logits}, {scores});
  w.setInputs({input});
  w.setOutputs({scores});
  return w.finish();
}

// Graph:
//   image [1,224,224,3] --AVERAGE_POOL_2D 14x14--> grid [1,16,16,3] --RESHAPE--> [1,768]
//   --FULLY_CONNECTED (mean of the read cells, scaled to 0..1)--> colour m [1,3]
//   --MUL m*m--> squares [1,3];  CONCATENATION [m, squares] -> [1,6]
//   --FULLY_CONNECTED--> logits [1,26] --SOFTMAX--> scores [1,26]
// Row i of the last layer gives k * (2 c_i.m - |m|^2 - |c_i|^2) = -k |m - c_i|^2
// for class colour c_i; row 0 (background) is the constant -k * tolerance^2,
// so the nearest class colour wins when it is within the tolerance.
std::vector<std::uint8_t> cardClassifier() {
  constexpr int kSize = kCardInputSize;
  constexpr int kCell = kSize / kGridCells;
  constexpr int kClasses = int(kCardClasses);
  constexpr float kSharpness = 60.0f;
  ModelWriter w;
  const int image = w.addTensor({1, kSize, kSize, 3}, ElementType::Float32, "demo_card_image");

  OperatorOptions pool;
  pool.kind = OptionsKind::Pool2D;
  pool.padding = Padding::Valid;
  pool.strideH = pool.strideW = kCell;
  pool.filterH = pool.filterW = kCell;
  const int grid = w.addTensor({1, kGridCells, kGridCells, 3}, ElementType::Float32, "demo_card_grid");
  w.addOperator(op::kAveragePool2D, {image}, {grid}, pool);

  constexpr int kFeatures = kGridCells * kGridCells * 3;
  OperatorOptions reshape;
  reshape.kind = OptionsKind::Reshape;
  reshape.newShape = {1, kFeatures};
  const int shape = w.addInt32Constant({2}, {1, kFeatures}, "demo_card_flat_shape");
  const int flat = w.addTensor({1, kFeatures}, ElementType::Float32, "demo_card_flat");
  w.addOperator(op::kReshape, {grid, shape}, {flat}, reshape);

  // The marker colour: mean over the read cells, per channel, in 0..1.
  const int col0 = int(std::lround(kMarkerRead.left * kGridCells));
  const int row0 = int(std::lround(kMarkerRead.top * kGridCells));
  const int cols = int(std::lround(kMarkerRead.width * kGridCells));
  const int rows = int(std::lround(kMarkerRead.height * kGridCells));
  std::vector<float> pick(std::size_t(3) * kFeatures, 0.0f);
  const float weight = 1.0f / (255.0f * float(cols * rows));
  for (int c = 0; c < 3; ++c)
    for (int y = row0; y < row0 + rows; ++y)
      for (int x = col0; x < col0 + cols; ++x)
        pick[std::size_t(c) * kFeatures + std::size_t((y * kGridCells + x) * 3 + c)] = weight;
  const int pickWeights = w.addConstant({3, kFeatures}, pick, "demo_card_marker_pick");
  const int pickBias = w.addConstant({3}, {0.0f, 0.0f, 0.0f}, "demo_card_marker_pick_bias");
  const int colour = w.addTensor({1, 3}, ElementType::Float32, "demo_card_marker_colour");
  w.addOperator(op::kFullyConnected, {flat, pickWeights, pickBias}, {colour});

  const int squares = w.addTensor({1, 3}, ElementType::Float32, "demo_card_marker_squares");
  w.addOperator(op::kMul, {colour, colour}, {squares});
  OperatorOptions concat;
  concat.kind = OptionsKind::Concatenation;
  concat.axis = 1;
  const int features = w.addTensor({1, 6}, ElementType::Float32, "demo_card_marker_features");
  w.addOperator(op::kConcatenation, {colour, squares}, {features}, concat);

  std::vector<float> weights(std::size_t(kClasses) * 6, 0.0f);
  std::vector<float> bias(kClasses, 0.0f);
  bias[0] = -kSharpness * kMarkerTolerance * kMarkerTolerance;
  for (int i = 1; i < kClasses; ++i) {
    const MarkerColour c = markerColour(std::size_t(i));
    const float rgb[3] = {c.r, c.g, c.b};
    float norm = 0.0f;
    for (int k = 0; k < 3; ++k) {
      weights[std::size_t(i) * 6 + k] = 2.0f * kSharpness * rgb[k];
      weights[std::size_t(i) * 6 + 3 + k] = -kSharpness;
      norm += rgb[k] * rgb[k];
    }
    bias[std::size_t(i)] = -kSharpness * norm;
  }
  const int classWeights = w.addConstant({kClasses, 6}, weights, "demo_card_class_colours");
  const int classBias = w.addConstant({kClasses}, bias, "demo_card_class_bias");
  const int logits = w.addTensor({1, kClasses}, ElementType::Float32, "demo_card_logits");
  w.addOperator(op::kFullyConnected, {features, classWeights, classBias}, {logits});
  const int scores = w.addTensor({1, kClasses}, ElementType::Float32, "demo_card_scores");
  OperatorOptions softmax;
  softmax.kind = OptionsKind::Softmax;
  w.addOperator(op::kSoftmax, {logits}, {scores}, softmax);
  w.setInputs({image});
  w.setOutputs({scores});
  return w.finish();
}

namespace {

// Writes beside the target and renames, so a reader never sees half a model.
bool write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  const std::filesystem::path temporary = path.string() + ".part";
  {
    std::ofstream f(temporary, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f.flush()) {
      if (error) *error = "cannot write " + temporary.string();
      return false;
    }
  }
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    if (error) *error = "cannot rename " + temporary.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

bool writeAll(const std::string& dir, std::string* error) {
  const std::filesystem::path root(dir);
  return write(root / kFaceClassifierFile, faceClassifier(), error) &&
         write(root / kCardClassifierFile, cardClassifier(), error);
}

}  // namespace ekyc::demo_models
