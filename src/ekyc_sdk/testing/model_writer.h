#pragma once
// Writes small .tflite model files with chosen operators and weights, so that
// tests, benchmarks and tools can run models whose outputs they control.
//
// Low level: add tensors and constants, then operators by their file-format
// code with an options record; finish() returns the file bytes.  The writer
// checks nothing on purpose: tests also use it to build broken files.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/interpreter.h"
#include "runtime/operator_codes.h"

namespace ekyc_sdk::runtime {


enum class Padding { Same = 0, Valid = 1 };
enum class FusedActivation { None = 0, Relu = 1, ReluN1To1 = 2, Relu6 = 3, Tanh = 4 };

// Which options record an operator carries.
enum class OptionsKind {
  Default,  // the record the operator's unit names (none for RELU, PAD, ...)
  Omit,     // no record at all
  Conv2D, DepthwiseConv2D, Pool2D, FullyConnected, Softmax, Concatenation, Add, Reshape, Mul, Pad, Reducer, Sub,
};

struct OperatorOptions {
  OptionsKind kind = OptionsKind::Default;
  Padding padding = Padding::Same;
  int strideH = 1, strideW = 1;
  int dilationH = 1, dilationW = 1;
  int filterH = 1, filterW = 1;  // pooling
  int depthMultiplier = 1;
  FusedActivation activation = FusedActivation::None;
  int axis = 0;
  float beta = 1.0f;
  bool keepDims = false;
  std::vector<int> newShape;  // RESHAPE options
};

class ModelWriter {
public:
  // A tensor without data (an activation); returns its index.
  int addTensor(std::vector<int> shape, ElementType type = ElementType::Float32, std::string name = {});
  // A float32 constant.
  int addConstant(std::vector<int> shape, const std::vector<float>& values, std::string name = {});
  // A float16 constant behind a DEQUANTIZE operator; returns the float32 output.
  int addFloat16Constant(std::vector<int> shape, const std::vector<float>& values, std::string name = {});
  int addInt32Constant(std::vector<int> shape, const std::vector<std::int32_t>& values, std::string name = {});
  // A tensor with raw bytes as data, for crafted files.
  int addRawTensor(std::vector<int> shape, ElementType type, std::vector<std::uint8_t> bytes);

  void addOperator(int code, std::vector<int> inputs, std::vector<int> outputs, const OperatorOptions& options = {});
  // A custom operator with the given name.
  void addCustomOperator(const std::string& name, std::vector<int> inputs, std::vector<int> outputs);

  void setInputs(std::vector<int> inputs) { inputs_ = std::move(inputs); }
  void setOutputs(std::vector<int> outputs) { outputs_ = std::move(outputs); }

  // Overrides for crafted files.
  std::uint32_t version = 3;
  // Makes tensor t refer to this buffer index instead of its own.
  void setTensorBuffer(int t, std::uint32_t buffer) { tensors_.at(t).buffer = buffer; }
  std::uint32_t bufferOf(int t) const { return tensors_.at(t).buffer; }
  // Makes an operator refer to this operator-code index.
  void setOperatorCodeIndex(int opIndex, std::uint32_t codeIndex) { operators_.at(opIndex).codeIndex = codeIndex; }
  // Marks tensor t as sparse or as a variable (both unsupported by the runtime).
  void markSparse(int t) { tensors_.at(t).sparse = true; }
  void markVariable(int t) { tensors_.at(t).variable = true; }
  // Writes no subgraph at all.
  bool omitSubgraph = false;

  std::vector<std::uint8_t> finish() const;
  bool writeFile(const std::string& path) const;

  const std::vector<int>& shapeOf(int t) const { return tensors_.at(t).shape; }

private:
  struct Tensor {
    std::vector<int> shape;
    ElementType type;
    std::string name;
    std::uint32_t buffer;
    bool sparse = false;
    bool variable = false;
  };
  struct Operator {
    std::uint32_t codeIndex;
    std::vector<int> inputs, outputs;
    OperatorOptions options;
    int code;
  };
  std::uint32_t codeIndex(int code, const std::string& custom);
  std::uint32_t addBuffer(std::vector<std::uint8_t> bytes);

  std::vector<Tensor> tensors_;
  std::vector<std::vector<std::uint8_t>> buffers_{{}};  // buffer 0: the empty buffer
  std::vector<std::pair<int, std::string>> codes_;
  std::vector<Operator> operators_;
  std::vector<int> inputs_, outputs_;
};

// Ready-made models --------------------------------------------------------

// A colour classifier: input [1, height, width, 3] float32, the mean colour
// (MEAN over height and width) through FULLY_CONNECTED with the given weights
// (classes x 3, row-major) and bias, then SOFTMAX; output [1, classes].
// With weights {k,0,0, 0,k,0, 0,0,k} the scores follow the dominant channel.
std::vector<std::uint8_t> meanColourClassifier(int height, int width, const std::vector<float>& weights,
                                               const std::vector<float>& bias);

// A float classifier of the MobileNet V2 family (inverted residual blocks
// with RELU6, depthwise convolutions, residual ADDs, average pooling,
// FULLY_CONNECTED and SOFTMAX) with seeded random weights.  widthMultiplier
// scales the channel counts (1.0: the full-size network).
std::vector<std::uint8_t> mobileNetV2Classifier(int inputSize = 224, int classes = 1001, float widthMultiplier = 1.0f,
                                                std::uint32_t seed = 1, bool float16Weights = false);

}  // namespace ekyc_sdk::runtime
