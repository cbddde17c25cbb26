/*
 * Builds the demo card classifier as model bytes with ModelWriter; every weight is computed here,
 * with no training. The model averages the image into a grid, uses a fixed fully connected layer
 * to read the mean colour of the marker region, appends the squared channels, and scores each
 * class by minus the squared distance to its marker colour. Class 0 scores a constant threshold
 * instead. Each tensor is added before the operator that uses it, and the inputs and outputs are
 * set before finish serialises the graph.
 */
#include "card_classifier.h"

#include <cmath>

#include "demo_card_markers.h"
#include "testing/model_writer.h"

namespace ekyc::demo {

using namespace ekyc_sdk::runtime;

// Graph:
//   image [1,224,224,3] --AVERAGE_POOL_2D 14x14--> grid [1,16,16,3] --RESHAPE--> [1,768]
//   --FULLY_CONNECTED (mean of the read cells, scaled to 0..1)--> colour m [1,3]
//   --MUL m*m--> squares [1,3];  CONCATENATION [m, squares] -> [1,6]
//   --FULLY_CONNECTED--> logits [1,26] --SOFTMAX--> scores [1,26]
// Row i of the last layer gives k * (2 c_i.m - |m|^2 - |c_i|^2) = -k |m - c_i|^2
// for class colour c_i; row 0 (background) is the constant -k * tolerance^2,
// so the nearest class colour wins when it is within the tolerance.
std::vector<std::uint8_t> demoCardClassifier() {
  constexpr int kSize = kCardInputSize;
  // Cells must tile the input exactly: with the 16-cell grid of the graph comment, 224 / 16 gives
  // 14-pixel cells.
  constexpr int kCell = kSize / kGridCells;
  constexpr int kClasses = int(kCardClasses);
  // k in the graph comment; it scales every logit, so softmax peaks more sharply. For example, a
  // squared distance of 0.01 gives a logit of -0.6.
  constexpr float kSharpness = 60.0f;
  ModelWriter w;
  const int image = w.addTensor({1, kSize, kSize, 3}, ElementType::Float32, "demo_card_image");

  OperatorOptions pool;
  pool.kind = OptionsKind::Pool2D;
  pool.padding = Padding::Valid;
  // Stride equal to filter size, with valid padding, makes the cells non-overlapping: 16 cells of
  // 14 pixels cover all 224.
  pool.strideH = pool.strideW = kCell;
  pool.filterH = pool.filterW = kCell;
  const int grid = w.addTensor({1, kGridCells, kGridCells, 3}, ElementType::Float32, "demo_card_grid");
  w.addOperator(op::kAveragePool2D, {image}, {grid}, pool);

  constexpr int kFeatures = kGridCells * kGridCells * 3;
  OperatorOptions reshape;
  reshape.kind = OptionsKind::Reshape;
  reshape.newShape = {1, kFeatures};
  // The new shape is given both in the options and as an int32 constant input.
  const int shape = w.addInt32Constant({2}, {1, kFeatures}, "demo_card_flat_shape");
  const int flat = w.addTensor({1, kFeatures}, ElementType::Float32, "demo_card_flat");
  w.addOperator(op::kReshape, {grid, shape}, {flat}, reshape);

  // The marker colour: mean over the read cells, per channel, in 0..1.
  const int col0 = int(std::lround(kMarkerRead.left * kGridCells));
  const int row0 = int(std::lround(kMarkerRead.top * kGridCells));
  const int cols = int(std::lround(kMarkerRead.width * kGridCells));
  const int rows = int(std::lround(kMarkerRead.height * kGridCells));
  // The weights form a 3 x kFeatures matrix. Row c is non-zero only on channel c of the read
  // cells, at flat index (y * 16 + x) * 3 + c, which matches the grid's height-width-channel
  // order.
  std::vector<float> pick(std::size_t(3) * kFeatures, 0.0f);
  // Dividing by 255 and by the cell count turns the sum into a mean in 0..1; a 2 x 3 cell region
  // gives each cell a weight of 1 / 1530.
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
  // Squaring the colour and placing the squares next to it ([m, m*m]) lets the next linear layer
  // produce a quadratic distance.
  w.addOperator(op::kMul, {colour, colour}, {squares});
  OperatorOptions concat;
  concat.kind = OptionsKind::Concatenation;
  concat.axis = 1;
  const int features = w.addTensor({1, 6}, ElementType::Float32, "demo_card_marker_features");
  w.addOperator(op::kConcatenation, {colour, squares}, {features}, concat);

  std::vector<float> weights(std::size_t(kClasses) * 6, 0.0f);
  std::vector<float> bias(kClasses, 0.0f);
  // Minus k times tolerance squared: class 0 wins when every class colour is farther than the
  // tolerance. For example, a tolerance of 0.1 gives -0.6.
  bias[0] = -kSharpness * kMarkerTolerance * kMarkerTolerance;
  // Starts at 1 because row 0 keeps zero weights and only its constant bias.
  for (int i = 1; i < kClasses; ++i) {
    const MarkerColour c = markerColour(std::size_t(i));
    const float rgb[3] = {c.r, c.g, c.b};
    float norm = 0.0f;
    for (int k = 0; k < 3; ++k) {
      // 2k * c on m, -k on each square, and a bias of -k|c|^2 add up to -k|m - c|^2.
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
  // Serialises the graph into the returned bytes.
  return w.finish();
}

}  // namespace ekyc::demo
