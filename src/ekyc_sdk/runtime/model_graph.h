#pragma once
// A loaded and fully validated model: tensors with shapes and constant data,
// and the operators in execution order, with every parameter resolved.
// Everything here has been checked against the file's own sizes, so the
// executor trusts it without further checks.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "runtime/interpreter.h"

namespace ekyc_sdk::runtime {

struct OperatorDef;

enum class Activation { None, Relu, ReluN1To1, Relu6 };
enum class WindowPadding { Same, Valid };

// Lower and upper clamp of a fused activation.
float activationMin(Activation a);
float activationMax(Activation a);

struct GraphTensor {
  std::string name;
  ElementType type = ElementType::Unknown;
  std::vector<int> shape;
  std::size_t elements = 1;
  bool constant = false;
  // Constant data, read once per file buffer and shared by every tensor that
  // names that buffer: floats (float16 already widened) or integers.
  std::shared_ptr<const std::vector<float>> floatData;
  std::shared_ptr<const std::vector<std::int64_t>> intData;

  std::span<const float> values() const {
    return floatData ? std::span<const float>(*floatData) : std::span<const float>();
  }
  std::span<const std::int64_t> ints() const {
    return intData ? std::span<const std::int64_t>(*intData) : std::span<const std::int64_t>();
  }
};

// One operator with its resolved parameters; each operator unit fills the
// fields it uses.
struct GraphOp {
  const OperatorDef* def = nullptr;  // the operator unit (runtime/operators/)
  std::string name;                  // operator name as in the file format, e.g. "CONV_2D"
  int index = 0;                     // position among the file's operators
  std::vector<int> inputs;           // tensor indices; -1 marks an absent optional input
  int output = -1;
  Activation activation = Activation::None;
  // Convolution and pooling.  The padding amounts are the loader's; the
  // references work out their own from `padding`.
  WindowPadding padding = WindowPadding::Valid;
  int strideH = 1, strideW = 1, dilationH = 1, dilationW = 1;
  int filterH = 1, filterW = 1;
  int depthMultiplier = 1, groups = 1;
  int padTop = 0, padBottom = 0, padLeft = 0, padRight = 0;
  // PAD.
  std::vector<int> padBefore, padAfter;
  // SOFTMAX.
  float beta = 1.0f;
  // CONCATENATION (normalised to 0..rank-1).
  int axis = 0;
  // FULLY_CONNECTED, MEAN.
  bool keepDims = false;
};

struct ModelGraph {
  std::vector<GraphTensor> tensors;
  std::vector<GraphOp> ops;
  std::vector<int> inputs;
  std::vector<int> outputs;
  // Count of operators per file operator name, folded ones included.
  std::vector<std::pair<std::string, int>> operatorCounts;
};

// Limits on what a model may declare; a file beyond them is refused before
// anything is allocated for it.
inline constexpr int kMaxRank = 6;
inline constexpr std::int64_t kMaxDimension = 1 << 24;
inline constexpr std::int64_t kMaxTensorElements = std::int64_t{1} << 26;
// Positions a sliding window (convolution, pooling) may visit: output pixels
// times filter taps.  XNNPACK keeps one pointer per position, so a tiny file
// with a huge pooling window would otherwise cost gigabytes.
inline constexpr std::int64_t kMaxWindowPositions = std::int64_t{1} << 24;
// Memory a model may ask for: its constants (each file buffer once, float16
// counted widened) plus every activation tensor, at their element sizes.
inline constexpr std::int64_t kMaxModelMemoryBytes = std::int64_t{512} << 20;

// Parses and validates a .tflite file.  Returns false with a message naming
// what is wrong; never reads outside bytes.
bool loadModelGraph(std::span<const std::uint8_t> bytes, ModelGraph& graph, std::string& error);

}  // namespace ekyc_sdk::runtime
