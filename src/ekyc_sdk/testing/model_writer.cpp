/*
 * Builds TFLite flatbuffer models in memory for tests. ModelWriter gathers tensors, raw buffers,
 * operator codes and operators in vectors; each add method returns a position in one of them, and
 * later calls refer to that position. finish turns these vectors into one model with one subgraph
 * named main, unless omitSubgraph is set. A float16 constant is written as half-precision data
 * plus a DEQUANTIZE op that yields the float32 tensor callers use. Options default to the type the
 * runtime registry declares for the code. Two ready-made builders sit on top: a mean-colour
 * classifier and a MobileNetV2-shaped classifier whose weights come from a seeded generator.
 */
#include "testing/model_writer.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <random>

#include <flatbuffers/flatbuffers.h>

#include "runtime/operator.h"
#include "runtime/tflite_schema_generated.h"

namespace ekyc_sdk::runtime {
namespace {

namespace fb = ekyc_sdk::runtime::fb;

// Unknown falls through to the type code 100, which none of the cases above returns.
fb::TensorType fileType(ElementType t) {
  switch (t) {
    case ElementType::Float32: return fb::TensorType_FLOAT32;
    case ElementType::Float16: return fb::TensorType_FLOAT16;
    case ElementType::UInt8: return fb::TensorType_UINT8;
    case ElementType::Int8: return fb::TensorType_INT8;
    case ElementType::Int32: return fb::TensorType_INT32;
    case ElementType::Int64: return fb::TensorType_INT64;
    case ElementType::Bool: return fb::TensorType_BOOL;
    case ElementType::Unknown: break;
  }
  return static_cast<fb::TensorType>(100);
}

// float32 to float16, rounding to nearest even.
std::uint16_t floatToHalf(float value) {
  std::uint32_t f;
  std::memcpy(&f, &value, 4);
  // The sign moves from bit 31 to bit 15 of the half.
  const std::uint32_t sign = (f >> 16) & 0x8000u;
  const std::uint32_t absBits = f & 0x7FFFFFFFu;
  // Infinity and NaN both get the all-ones half exponent; NaN also sets a mantissa bit, so it
  // stays NaN.
  if (absBits >= 0x7F800000u) return static_cast<std::uint16_t>(sign | 0x7C00u | (absBits > 0x7F800000u ? 0x200u : 0));
  if (absBits >= 0x477FF000u) return static_cast<std::uint16_t>(sign | 0x7C00u);  // overflow to infinity
  if (absBits < 0x38800000u) {  // subnormal or zero
    if (absBits < 0x33000000u) return static_cast<std::uint16_t>(sign);
    const std::uint32_t mantissa = (absBits & 0x7FFFFFu) | 0x800000u;
    const int shift = 126 - static_cast<int>(absBits >> 23);
    std::uint32_t half = mantissa >> (shift + 1);
    const std::uint32_t rest = mantissa & ((1u << (shift + 1)) - 1);
    const std::uint32_t halfway = 1u << shift;
    if (rest > halfway || (rest == halfway && (half & 1u))) ++half;
    return static_cast<std::uint16_t>(sign | half);
  }
  // Subtracting the exponent bias difference and dropping the 13 low mantissa bits leaves the
  // half's exponent and mantissa side by side; 1.0f (0x3F800000) gives 0x3C00.
  std::uint32_t half = ((absBits - 0x38000000u) >> 13);
  const std::uint32_t rest = absBits & 0x1FFFu;
  // Rounds to nearest even on the 13 dropped bits. More than 0x1000 rounds up, and exactly 0x1000
  // rounds up only when the kept bit is odd. A mantissa carry moves into the exponent.
  if (rest > 0x1000u || (rest == 0x1000u && (half & 1u))) ++half;
  return static_cast<std::uint16_t>(sign | half);
}

// Copies the raw host-order bytes; the memcpy is skipped for empty input, whose data() may be
// null.
template <typename T>
std::vector<std::uint8_t> bytesOf(const std::vector<T>& values) {
  std::vector<std::uint8_t> bytes(values.size() * sizeof(T));
  if (!bytes.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

// A code the registry does not know gets no options.
fb::BuiltinOptions defaultOptionsFor(int code) {
  const OperatorDef* def = findOperator(code);
  return def ? static_cast<fb::BuiltinOptions>(def->optionsType) : fb::BuiltinOptions_NONE;
}

// Default asks the registry for the options type it declares for the code, and Omit writes none.
// Every other kind forces its type whatever the code is, so a model can carry options of the wrong
// kind.
fb::BuiltinOptions optionsType(const OperatorOptions& o, int code) {
  switch (o.kind) {
    case OptionsKind::Default: return defaultOptionsFor(code);
    case OptionsKind::Omit: return fb::BuiltinOptions_NONE;
    case OptionsKind::Conv2D: return fb::BuiltinOptions_Conv2DOptions;
    case OptionsKind::DepthwiseConv2D: return fb::BuiltinOptions_DepthwiseConv2DOptions;
    case OptionsKind::Pool2D: return fb::BuiltinOptions_Pool2DOptions;
    case OptionsKind::FullyConnected: return fb::BuiltinOptions_FullyConnectedOptions;
    case OptionsKind::Softmax: return fb::BuiltinOptions_SoftmaxOptions;
    case OptionsKind::Concatenation: return fb::BuiltinOptions_ConcatenationOptions;
    case OptionsKind::Add: return fb::BuiltinOptions_AddOptions;
    case OptionsKind::Reshape: return fb::BuiltinOptions_ReshapeOptions;
    case OptionsKind::Mul: return fb::BuiltinOptions_MulOptions;
    case OptionsKind::Pad: return fb::BuiltinOptions_PadOptions;
    case OptionsKind::Reducer: return fb::BuiltinOptions_ReducerOptions;
    case OptionsKind::Sub: return fb::BuiltinOptions_SubOptions;
  }
  return fb::BuiltinOptions_NONE;
}

// Each table reads the fields it needs from the one OperatorOptions. Padding and activation are
// cast straight to the file enums, so their numbering must match. A type with no case, NONE
// included, yields a null offset.
flatbuffers::Offset<void> writeOptions(flatbuffers::FlatBufferBuilder& b, fb::BuiltinOptions type,
                                       const OperatorOptions& o) {
  const auto padding = static_cast<fb::Padding>(o.padding);
  const auto act = static_cast<fb::ActivationFunctionType>(o.activation);
  switch (type) {
    case fb::BuiltinOptions_Conv2DOptions:
      return fb::CreateConv2DOptions(b, padding, o.strideW, o.strideH, act, o.dilationW, o.dilationH).Union();
    case fb::BuiltinOptions_DepthwiseConv2DOptions:
      return fb::CreateDepthwiseConv2DOptions(b, padding, o.strideW, o.strideH, o.depthMultiplier, act, o.dilationW,
                                              o.dilationH).Union();
    case fb::BuiltinOptions_Pool2DOptions:
      return fb::CreatePool2DOptions(b, padding, o.strideW, o.strideH, o.filterW, o.filterH, act).Union();
    case fb::BuiltinOptions_FullyConnectedOptions:
      return fb::CreateFullyConnectedOptions(b, act, 0, o.keepDims).Union();
    case fb::BuiltinOptions_SoftmaxOptions: return fb::CreateSoftmaxOptions(b, o.beta).Union();
    case fb::BuiltinOptions_ConcatenationOptions: return fb::CreateConcatenationOptions(b, o.axis, act).Union();
    case fb::BuiltinOptions_AddOptions: return fb::CreateAddOptions(b, act).Union();
    case fb::BuiltinOptions_ReshapeOptions:
      // An empty newShape leaves new_shape absent instead of writing an empty vector.
      return fb::CreateReshapeOptions(b, o.newShape.empty() ? 0 : b.CreateVector(o.newShape)).Union();
    case fb::BuiltinOptions_MulOptions: return fb::CreateMulOptions(b, act).Union();
    case fb::BuiltinOptions_PadOptions: return fb::CreatePadOptions(b).Union();
    case fb::BuiltinOptions_ReducerOptions: return fb::CreateReducerOptions(b, o.keepDims).Union();
    case fb::BuiltinOptions_SubOptions: return fb::CreateSubOptions(b, act).Union();
    default: return 0;
  }
}

}  // namespace

// A new tensor starts with buffer index 0 and is neither variable nor sparse; the returned value
// is its position in tensors_.
int ModelWriter::addTensor(std::vector<int> shape, ElementType type, std::string name) {
  tensors_.push_back(Tensor{std::move(shape), type, std::move(name), 0, false, false});
  return static_cast<int>(tensors_.size()) - 1;
}

std::uint32_t ModelWriter::addBuffer(std::vector<std::uint8_t> bytes) {
  buffers_.push_back(std::move(bytes));
  return static_cast<std::uint32_t>(buffers_.size() - 1);
}

int ModelWriter::addRawTensor(std::vector<int> shape, ElementType type, std::vector<std::uint8_t> bytes) {
  const int t = addTensor(std::move(shape), type);
  tensors_[t].buffer = addBuffer(std::move(bytes));
  return t;
}

int ModelWriter::addConstant(std::vector<int> shape, const std::vector<float>& values, std::string name) {
  const int t = addTensor(std::move(shape), ElementType::Float32, std::move(name));
  tensors_[t].buffer = addBuffer(bytesOf(values));
  return t;
}

// Adds two tensors: the half-precision data, named with "_fp16" appended, and a float32 tensor
// filled by a DEQUANTIZE op. The float32 index is returned, so callers wire it like any constant.
// The op is appended at the time of the call, ahead of operators added later.
int ModelWriter::addFloat16Constant(std::vector<int> shape, const std::vector<float>& values, std::string name) {
  std::vector<std::uint16_t> halves(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) halves[i] = floatToHalf(values[i]);
  const int half = addTensor(shape, ElementType::Float16, name.empty() ? name : name + "_fp16");
  tensors_[half].buffer = addBuffer(bytesOf(halves));
  const int out = addTensor(std::move(shape), ElementType::Float32, std::move(name));
  addOperator(op::kDequantize, {half}, {out});
  return out;
}

int ModelWriter::addInt32Constant(std::vector<int> shape, const std::vector<std::int32_t>& values, std::string name) {
  const int t = addTensor(std::move(shape), ElementType::Int32, std::move(name));
  tensors_[t].buffer = addBuffer(bytesOf(values));
  return t;
}

// The linear search keeps one entry per (code, custom name) pair; a repeated pair reuses its
// index, so every CONV_2D shares one entry.
std::uint32_t ModelWriter::codeIndex(int code, const std::string& custom) {
  for (std::size_t i = 0; i < codes_.size(); ++i)
    if (codes_[i].first == code && codes_[i].second == custom) return static_cast<std::uint32_t>(i);
  codes_.emplace_back(code, custom);
  return static_cast<std::uint32_t>(codes_.size() - 1);
}

void ModelWriter::addOperator(int code, std::vector<int> inputs, std::vector<int> outputs,
                              const OperatorOptions& options) {
  operators_.push_back(Operator{codeIndex(code, {}), std::move(inputs), std::move(outputs), options, code});
}

// A custom operator is keyed by its name in the code table and always writes no builtin options.
void ModelWriter::addCustomOperator(const std::string& name, std::vector<int> inputs, std::vector<int> outputs) {
  OperatorOptions none;
  none.kind = OptionsKind::Omit;
  operators_.push_back(Operator{codeIndex(op::kCustom, name), std::move(inputs), std::move(outputs), none, op::kCustom});
}

// Child objects are built before the tables that point at them: buffers, codes, tensors and
// operators first, then the subgraph and the model.
std::vector<std::uint8_t> ModelWriter::finish() const {
  flatbuffers::FlatBufferBuilder b(1024);

  std::vector<flatbuffers::Offset<fb::Buffer>> buffers;
  for (const auto& bytes : buffers_) {
    // An empty buffer is written as a Buffer table with no data vector.
    if (bytes.empty()) {
      buffers.push_back(fb::CreateBuffer(b));
      continue;
    }
    // Each data vector starts on a 16-byte boundary in the output.
    b.ForceVectorAlignment(bytes.size(), 1, 16);
    buffers.push_back(fb::CreateBuffer(b, b.CreateVector(bytes)));
  }

  std::vector<flatbuffers::Offset<fb::OperatorCode>> codes;
  for (const auto& [code, custom] : codes_) {
    // The one-byte deprecated code field saturates at 127, and the full code goes in the last
    // field; the 1 is the operator version.
    const auto deprecated = static_cast<std::int8_t>(code < 127 ? code : 127);
    codes.push_back(fb::CreateOperatorCode(b, deprecated, custom.empty() ? 0 : b.CreateString(custom), 1, code));
  }

  std::vector<flatbuffers::Offset<fb::Tensor>> tensors;
  for (const Tensor& t : tensors_)
    tensors.push_back(fb::CreateTensor(b, b.CreateVector(t.shape), fileType(t.type), t.buffer,
                                       t.name.empty() ? 0 : b.CreateString(t.name), 0, t.variable,
                                       t.sparse ? fb::CreateSparsityParameters(b) : 0));

  std::vector<flatbuffers::Offset<fb::Operator>> operators;
  for (const Operator& o : operators_) {
    const fb::BuiltinOptions type = optionsType(o.options, o.code);
    const auto options = writeOptions(b, type, o.options);
    operators.push_back(fb::CreateOperator(b, o.codeIndex, b.CreateVector(o.inputs), b.CreateVector(o.outputs),
                                           options.IsNull() ? fb::BuiltinOptions_NONE : type, options));
  }

  std::vector<flatbuffers::Offset<fb::SubGraph>> subgraphs;
  // With omitSubgraph set, the model has an empty subgraph list.
  if (!omitSubgraph)
    subgraphs.push_back(fb::CreateSubGraph(b, b.CreateVector(tensors), b.CreateVector(inputs_),
                                           b.CreateVector(outputs_), b.CreateVector(operators),
                                           b.CreateString("main")));

  const auto model = fb::CreateModel(b, version, b.CreateVector(codes), b.CreateVector(subgraphs),
                                     b.CreateString("written by ModelWriter"), b.CreateVector(buffers));
  // FinishModelBuffer finishes the buffer with the schema's file identifier.
  fb::FinishModelBuffer(b, model);
  // The bytes are copied out because the builder owns its memory and frees it when b goes out of
  // scope.
  return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()};
}

// Returns false when opening or writing the stream failed.
bool ModelWriter::writeFile(const std::string& path) const {
  const std::vector<std::uint8_t> bytes = finish();
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

// Ready-made models -----------------------------------------------------------

std::vector<std::uint8_t> meanColourClassifier(int height, int width, const std::vector<float>& weights,
                                               const std::vector<float>& bias) {
  // The number of classes comes from bias.size(); weights is written as-is as a [classes, 3]
  // constant, so it should hold classes × 3 values in row order.
  const int classes = static_cast<int>(bias.size());
  ModelWriter w;
  const int input = w.addTensor({1, height, width, 3}, ElementType::Float32, "image");
  // Axes {1, 2} are the only ones MEAN's check accepts, and the [1, 3] output below matches only
  // without keep_dims.
  const int axes = w.addInt32Constant({2}, {1, 2}, "axes");
  const int mean = w.addTensor({1, 3}, ElementType::Float32, "mean_colour");
  w.addOperator(op::kMean, {input, axes}, {mean});
  const int fcWeights = w.addConstant({classes, 3}, weights, "weights");
  const int fcBias = w.addConstant({classes}, bias, "bias");
  const int logits = w.addTensor({1, classes}, ElementType::Float32, "logits");
  w.addOperator(op::kFullyConnected, {mean, fcWeights, fcBias}, {logits});
  const int scores = w.addTensor({1, classes}, ElementType::Float32, "scores");
  w.addOperator(op::kSoftmax, {logits}, {scores});
  w.setInputs({input});
  w.setOutputs({scores});
  return w.finish();
}

namespace {

// Adds MobileNetV2-style layers to a ModelWriter and draws every weight and bias from one seeded
// mt19937, so a given seed and call order repeat the same draws.
class MobileNetBuilder {
public:
  MobileNetBuilder(ModelWriter& w, std::uint32_t seed, bool float16) : w_(w), rng_(seed), float16_(float16) {}

  int weights(std::vector<int> shape, int fanIn) {
    std::size_t n = 1;
    for (int d : shape) n *= static_cast<std::size_t>(d);
    // He-style standard deviation sqrt(2 / fanIn); a 3×3 conv over 32 channels has fanIn 288.
    std::normal_distribution<float> dist(0.0f, std::sqrt(2.0f / static_cast<float>(fanIn)));
    std::vector<float> v(n);
    for (float& x : v) x = dist(rng_);
    return float16_ ? w_.addFloat16Constant(std::move(shape), v) : w_.addConstant(std::move(shape), v);
  }
  int bias(int channels) {
    std::uniform_real_distribution<float> dist(-0.05f, 0.05f);
    std::vector<float> v(static_cast<std::size_t>(channels));
    for (float& x : v) x = dist(rng_);
    return float16_ ? w_.addFloat16Constant({channels}, v) : w_.addConstant({channels}, v);
  }

  // Ceiling division: 224 with stride 2 gives 112, and 7 with stride 2 gives 4.
  static int outSize(int in, int stride) { return (in + stride - 1) / stride; }

  int conv(int input, int outChannels, int kernel, int stride, FusedActivation act) {
    const auto& s = w_.shapeOf(input);
    // The copy keeps the shape valid while weights, bias and addTensor add tensors below, even if
    // shapeOf returns a reference into the tensor list.
    const std::vector<int> inShape = s;
    // The filter layout is [out, kh, kw, in], and fanIn counts the inputs that feed one output
    // value.
    const int filter = weights({outChannels, kernel, kernel, inShape[3]}, kernel * kernel * inShape[3]);
    const int b = bias(outChannels);
    const int out = w_.addTensor({inShape[0], outSize(inShape[1], stride), outSize(inShape[2], stride), outChannels});
    OperatorOptions o;
    o.strideH = o.strideW = stride;
    o.activation = act;
    w_.addOperator(op::kConv2D, {input, filter, b}, {out}, o);
    return out;
  }

  int depthwise(int input, int stride) {
    const std::vector<int> inShape = w_.shapeOf(input);
    // The depthwise filter is [1, 3, 3, channels] and keeps the channel count; fanIn 9 is one 3×3
    // window.
    const int filter = weights({1, 3, 3, inShape[3]}, 9);
    const int b = bias(inShape[3]);
    const int out = w_.addTensor({inShape[0], outSize(inShape[1], stride), outSize(inShape[2], stride), inShape[3]});
    OperatorOptions o;
    o.strideH = o.strideW = stride;
    o.activation = FusedActivation::Relu6;
    w_.addOperator(op::kDepthwiseConv2D, {input, filter, b}, {out}, o);
    return out;
  }

  // Expands with a 1×1 conv (skipped at expansion 1), filters with a possibly strided 3×3
  // depthwise, and projects with a linear 1×1 conv; 24 channels at expansion 6 give 144 in the
  // middle.
  int invertedResidual(int input, int expansion, int outChannels, int stride) {
    const std::vector<int> inShape = w_.shapeOf(input);
    int x = input;
    if (expansion != 1) x = conv(x, inShape[3] * expansion, 1, 1, FusedActivation::Relu6);
    x = depthwise(x, stride);
    x = conv(x, outChannels, 1, 1, FusedActivation::None);
    // The input is added back only when the shape is unchanged, that is, stride 1 and equal
    // channel counts.
    if (stride == 1 && inShape[3] == outChannels) {
      const int sum = w_.addTensor(w_.shapeOf(x));
      w_.addOperator(op::kAdd, {input, x}, {sum});
      x = sum;
    }
    return x;
  }

private:
  ModelWriter& w_;
  std::mt19937 rng_;
  bool float16_;
};

// For example, 32 at 0.5 gives (16 + 4) / 8 × 8 = 16, and the result is never below 8.
int scaledChannels(int channels, float multiplier) {
  // Rounded to a multiple of 8, as the family does.
  const int v = std::max(8, static_cast<int>(channels * multiplier + 4) / 8 * 8);
  // When rounding loses more than 10%, one more step of 8 is added: a product of 27 rounds to 24,
  // below 24.3, so 32 is returned.
  return v < 0.9f * channels * multiplier ? v + 8 : v;
}

}  // namespace

std::vector<std::uint8_t> mobileNetV2Classifier(int inputSize, int classes, float widthMultiplier, std::uint32_t seed,
                                                bool float16Weights) {
  ModelWriter w;
  MobileNetBuilder m(w, seed, float16Weights);
  const int input = w.addTensor({1, inputSize, inputSize, 3}, ElementType::Float32, "input");
  int x = m.conv(input, scaledChannels(32, widthMultiplier), 3, 2, FusedActivation::Relu6);
  struct Block { int expansion, channels, repeats, stride; };
  // Each row holds the expansion, the output channels, the number of repeats and the stride of the
  // first repeat only.
  const Block blocks[] = {{1, 16, 1, 1}, {6, 24, 2, 2}, {6, 32, 3, 2}, {6, 64, 4, 2},
                          {6, 96, 3, 1}, {6, 160, 3, 2}, {6, 320, 1, 1}};
  for (const Block& b : blocks)
    for (int r = 0; r < b.repeats; ++r)
      x = m.invertedResidual(x, b.expansion, scaledChannels(b.channels, widthMultiplier), r == 0 ? b.stride : 1);
  // The last conv stays at 1280 channels unless the multiplier exceeds 1.
  const int lastChannels = widthMultiplier > 1.0f ? scaledChannels(1280, widthMultiplier) : 1280;
  x = m.conv(x, lastChannels, 1, 1, FusedActivation::Relu6);

  // The pool window equals the final map, so a VALID average pool gives [1, 1, 1, C] for any
  // inputSize. At inputSize 32 the map is 1×1, and the pool runs through evaluatePool instead of
  // XNNPACK.
  const std::vector<int> s = w.shapeOf(x);
  OperatorOptions pool;
  pool.padding = Padding::Valid;
  pool.filterH = s[1];
  pool.filterW = s[2];
  const int pooled = w.addTensor({1, 1, 1, s[3]});
  w.addOperator(op::kAveragePool2D, {x}, {pooled}, pool);
  // The FC weights are [classes, C] with fanIn C, read from the pooled [1, 1, 1, C] tensor.
  const int fcWeights = m.weights({classes, s[3]}, s[3]);
  const int fcBias = m.bias(classes);
  const int logits = w.addTensor({1, classes});
  w.addOperator(op::kFullyConnected, {pooled, fcWeights, fcBias}, {logits});
  const int probabilities = w.addTensor({1, classes}, ElementType::Float32, "probabilities");
  w.addOperator(op::kSoftmax, {logits}, {probabilities});
  w.setInputs({input});
  w.setOutputs({probabilities});
  return w.finish();
}

}  // namespace ekyc_sdk::runtime
