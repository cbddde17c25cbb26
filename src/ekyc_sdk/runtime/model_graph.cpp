#include "runtime/model_graph.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>

#include <flatbuffers/flatbuffers.h>

#include "runtime/tflite_schema_generated.h"

namespace ekyc_sdk::runtime {
namespace {

namespace fb = ekyc_sdk::runtime::fb;

// Builtin operator codes of the file format used below.
enum Builtin : int {
  kAdd = 0, kAveragePool2D = 1, kConcatenation = 2, kConv2D = 3, kDepthwiseConv2D = 4, kDequantize = 6,
  kFullyConnected = 9, kLogistic = 14, kMaxPool2D = 17, kMul = 18, kRelu = 19, kRelu6 = 21, kReshape = 22,
  kSoftmax = 25, kCall = 31, kCustom = 32, kPad = 34, kMean = 40, kSub = 41, kHardSwish = 117, kIf = 118,
  kWhile = 119, kCallOnce = 129,
};

const char* const kBuiltinNames[] = {
    "ADD", "AVERAGE_POOL_2D", "CONCATENATION", "CONV_2D", "DEPTHWISE_CONV_2D", "DEPTH_TO_SPACE", "DEQUANTIZE",
    "EMBEDDING_LOOKUP", "FLOOR", "FULLY_CONNECTED", "HASHTABLE_LOOKUP", "L2_NORMALIZATION", "L2_POOL_2D",
    "LOCAL_RESPONSE_NORMALIZATION", "LOGISTIC", "LSH_PROJECTION", "LSTM", "MAX_POOL_2D", "MUL", "RELU",
    "RELU_N1_TO_1", "RELU6", "RESHAPE", "RESIZE_BILINEAR", "RNN", "SOFTMAX", "SPACE_TO_DEPTH", "SVDF", "TANH",
    "CONCAT_EMBEDDINGS", "SKIP_GRAM", "CALL", "CUSTOM", "EMBEDDING_LOOKUP_SPARSE", "PAD",
    "UNIDIRECTIONAL_SEQUENCE_RNN", "GATHER", "BATCH_TO_SPACE_ND", "SPACE_TO_BATCH_ND", "TRANSPOSE", "MEAN", "SUB",
    "DIV", "SQUEEZE", "UNIDIRECTIONAL_SEQUENCE_LSTM", "STRIDED_SLICE", "BIDIRECTIONAL_SEQUENCE_RNN", "EXP",
    "TOPK_V2", "SPLIT", "LOG_SOFTMAX", "DELEGATE", "BIDIRECTIONAL_SEQUENCE_LSTM", "CAST", "PRELU", "MAXIMUM",
    "ARG_MAX", "MINIMUM", "LESS", "NEG", "PADV2", "GREATER", "GREATER_EQUAL", "LESS_EQUAL", "SELECT", "SLICE",
    "SIN", "TRANSPOSE_CONV", "SPARSE_TO_DENSE", "TILE", "EXPAND_DIMS", "EQUAL", "NOT_EQUAL", "LOG", "SUM", "SQRT",
    "RSQRT", "SHAPE", "POW", "ARG_MIN", "FAKE_QUANT", "REDUCE_PROD", "REDUCE_MAX", "PACK", "LOGICAL_OR",
    "ONE_HOT", "LOGICAL_AND", "LOGICAL_NOT", "UNPACK", "REDUCE_MIN", "FLOOR_DIV", "REDUCE_ANY", "SQUARE",
    "ZEROS_LIKE", "FILL", "FLOOR_MOD", "RANGE", "RESIZE_NEAREST_NEIGHBOR", "LEAKY_RELU", "SQUARED_DIFFERENCE",
    "MIRROR_PAD", "ABS", "SPLIT_V", "UNIQUE", "CEIL", "REVERSE_V2", "ADD_N", "GATHER_ND", "COS", "WHERE", "RANK",
    "ELU", "REVERSE_SEQUENCE", "MATRIX_DIAG", "QUANTIZE", "MATRIX_SET_DIAG", "ROUND", "HARD_SWISH", "IF", "WHILE",
    "NON_MAX_SUPPRESSION_V4", "NON_MAX_SUPPRESSION_V5", "SCATTER_ND", "SELECT_V2", "DENSIFY", "SEGMENT_SUM",
    "BATCH_MATMUL", "PLACEHOLDER_FOR_GREATER_OP_CODES", "CUMSUM", "CALL_ONCE",
};

struct ModelError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

template <typename... Parts>
[[noreturn]] void fail(const Parts&... parts) {
  std::ostringstream s;
  (s << ... << parts);
  throw ModelError(s.str());
}

std::string shapeText(const std::vector<int>& shape) {
  std::string s = "[";
  for (std::size_t i = 0; i < shape.size(); ++i) s += (i ? ", " : "") + std::to_string(shape[i]);
  return s + "]";
}

ElementType elementTypeOf(fb::TensorType t) {
  switch (t) {
    case fb::TensorType_FLOAT32: return ElementType::Float32;
    case fb::TensorType_FLOAT16: return ElementType::Float16;
    case fb::TensorType_UINT8: return ElementType::UInt8;
    case fb::TensorType_INT8: return ElementType::Int8;
    case fb::TensorType_INT32: return ElementType::Int32;
    case fb::TensorType_INT64: return ElementType::Int64;
    case fb::TensorType_BOOL: return ElementType::Bool;
    default: return ElementType::Unknown;
  }
}

std::size_t elementSize(ElementType t) {
  switch (t) {
    case ElementType::Float32: case ElementType::Int32: return 4;
    case ElementType::Float16: return 2;
    case ElementType::Int64: return 8;
    case ElementType::UInt8: case ElementType::Int8: case ElementType::Bool: return 1;
    case ElementType::Unknown: break;
  }
  return 0;
}

float halfToFloat(std::uint16_t h) {
  const std::uint32_t sign = (h & 0x8000u) << 16;
  const std::uint32_t exponent = (h >> 10) & 0x1Fu;
  std::uint32_t mantissa = h & 0x3FFu;
  std::uint32_t bits;
  if (exponent == 0) {
    if (mantissa == 0) {
      bits = sign;
    } else {  // subnormal: normalise
      int e = -1;
      do {
        ++e;
        mantissa <<= 1;
      } while ((mantissa & 0x400u) == 0);
      bits = sign | (static_cast<std::uint32_t>(127 - 15 - e) << 23) | ((mantissa & 0x3FFu) << 13);
    }
  } else if (exponent == 0x1F) {
    bits = sign | 0x7F800000u | (mantissa << 13);
  } else {
    bits = sign | ((exponent + 127 - 15) << 23) | (mantissa << 13);
  }
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

std::int64_t checkedProduct(const std::vector<int>& shape) {
  std::int64_t n = 1;
  for (int d : shape) {
    n *= d;  // each d <= kMaxDimension and n <= kMaxTensorElements keeps this in range
    if (n > kMaxTensorElements) return -1;
  }
  return n;
}

// Builds the validated graph; throws ModelError on the first fault.
class Loader {
public:
  Loader(std::span<const std::uint8_t> bytes, ModelGraph& graph) : bytes_(bytes), g_(graph) {}

  void run() {
    if (bytes_.size() < 8 || !flatbuffers::BufferHasIdentifier(bytes_.data(), fb::ModelIdentifier()))
      fail("not a .tflite model: file identifier \"TFL3\" missing");
    if (bytes_.size() >= FLATBUFFERS_MAX_BUFFER_SIZE) fail("model file too large");
    flatbuffers::Verifier verifier(bytes_.data(), bytes_.size(), 64, 1000000);
    if (!fb::VerifyModelBuffer(verifier)) fail("model file is corrupt: its structure does not verify");
    model_ = fb::GetModel(bytes_.data());
    if (model_->version() != 3) fail("unsupported model format version ", model_->version());
    if (!model_->subgraphs() || model_->subgraphs()->size() == 0) fail("model has no subgraph 0");
    subgraph_ = model_->subgraphs()->Get(0);
    if (!subgraph_) fail("model has no subgraph 0");
    readOperatorCodes();
    readTensors();
    readInputsOutputs();
    readOperators();
    checkOutputsProduced();
  }

private:
  void readOperatorCodes() {
    const auto* codes = model_->operator_codes();
    if (!codes) return;
    for (flatbuffers::uoffset_t i = 0; i < codes->size(); ++i) {
      const fb::OperatorCode* c = codes->Get(i);
      // Newer files keep the code in builtin_code, older ones in the byte field.
      int code = 0;
      if (c) code = std::max<int>(c->deprecated_builtin_code(), c->builtin_code());
      codes_.push_back(code);
      customNames_.push_back(c && c->custom_code() ? c->custom_code()->str() : std::string());
    }
  }

  void readTensors() {
    const auto* tensors = subgraph_->tensors();
    if (!tensors) fail("subgraph 0 has no tensors");
    const auto* buffers = model_->buffers();
    const std::size_t bufferCount = buffers ? buffers->size() : 0;
    std::int64_t total = 0;
    for (flatbuffers::uoffset_t i = 0; i < tensors->size(); ++i) {
      const fb::Tensor* t = tensors->Get(i);
      GraphTensor out;
      out.name = t->name() ? t->name()->str() : std::string();
      const std::string label = "tensor " + std::to_string(i) + (out.name.empty() ? "" : " (" + out.name + ")");
      if (t->sparsity()) fail(label, ": sparse tensors are not supported");
      if (t->is_variable()) fail(label, ": variable tensors are not supported");
      out.type = elementTypeOf(t->type());
      if (out.type == ElementType::Unknown) fail(label, ": unsupported element type ", static_cast<int>(t->type()));
      if (const auto* shape = t->shape()) {
        if (shape->size() > static_cast<flatbuffers::uoffset_t>(kMaxRank))
          fail(label, ": rank ", shape->size(), " exceeds ", kMaxRank);
        for (flatbuffers::uoffset_t d = 0; d < shape->size(); ++d) {
          const int dim = shape->Get(d);
          if (dim < 1 || dim > kMaxDimension) fail(label, ": invalid dimension ", dim, " at axis ", d);
          out.shape.push_back(dim);
        }
      }
      const std::int64_t elements = checkedProduct(out.shape);
      if (elements < 0) fail(label, ": shape ", shapeText(out.shape), " has too many elements");
      out.elements = static_cast<std::size_t>(elements);

      if (t->buffer() >= bufferCount) fail(label, ": buffer index ", t->buffer(), " out of range (", bufferCount, " buffers)");
      const fb::Buffer* buffer = buffers->Get(t->buffer());
      if (buffer && (buffer->offset() != 0 || buffer->size() != 0))
        fail(label, ": data outside the flatbuffer is not supported");
      const auto* data = buffer ? buffer->data() : nullptr;
      if (data && data->size() > 0) {
        const std::uint64_t expected = static_cast<std::uint64_t>(elements) * elementSize(out.type);
        if (data->size() != expected)
          fail(label, ": buffer holds ", data->size(), " bytes but shape ", shapeText(out.shape), " needs ", expected);
        out.constant = true;
        readConstant(out, data->data(), label);
      } else {
        total += elements;
        if (total > kMaxTotalElements) fail("model tensors need too much memory");
      }
      g_.tensors.push_back(std::move(out));
    }
  }

  static void readConstant(GraphTensor& t, const std::uint8_t* p, const std::string& label) {
    switch (t.type) {
      case ElementType::Float32:
        t.values.resize(t.elements);
        std::memcpy(t.values.data(), p, t.elements * 4);
        break;
      case ElementType::Float16:
        t.values.resize(t.elements);
        for (std::size_t k = 0; k < t.elements; ++k) {
          std::uint16_t h;
          std::memcpy(&h, p + 2 * k, 2);
          t.values[k] = halfToFloat(h);
        }
        break;
      case ElementType::Int32:
        t.ints.resize(t.elements);
        for (std::size_t k = 0; k < t.elements; ++k) {
          std::int32_t v;
          std::memcpy(&v, p + 4 * k, 4);
          t.ints[k] = v;
        }
        break;
      case ElementType::Int64:
        t.ints.resize(t.elements);
        std::memcpy(t.ints.data(), p, t.elements * 8);
        break;
      default:
        fail(label, ": constant data of this element type is not supported");
    }
  }

  int tensorIndex(std::int32_t v, const char* what) const {
    if (v < 0 || static_cast<std::size_t>(v) >= g_.tensors.size())
      fail(what, " tensor index ", v, " out of range (", g_.tensors.size(), " tensors)");
    return v;
  }

  void readInputsOutputs() {
    available_.assign(g_.tensors.size(), false);
    if (!subgraph_->inputs() || subgraph_->inputs()->size() == 0) fail("subgraph 0 has no inputs");
    if (!subgraph_->outputs() || subgraph_->outputs()->size() == 0) fail("subgraph 0 has no outputs");
    for (std::int32_t v : *subgraph_->inputs()) {
      const int t = tensorIndex(v, "subgraph input");
      if (std::find(g_.inputs.begin(), g_.inputs.end(), t) != g_.inputs.end()) fail("tensor ", t, " listed twice as input");
      if (g_.tensors[t].constant) fail("subgraph input tensor ", t, " holds constant data");
      if (g_.tensors[t].type != ElementType::Float32) fail("subgraph input tensor ", t, " is not float32");
      g_.inputs.push_back(t);
      available_[t] = true;
    }
    for (std::int32_t v : *subgraph_->outputs()) {
      const int t = tensorIndex(v, "subgraph output");
      if (g_.tensors[t].type != ElementType::Float32) fail("subgraph output tensor ", t, " is not float32");
      g_.outputs.push_back(t);
    }
  }

  struct OpContext {
    const fb::Operator* op;
    GraphOp& out;
    std::string label;
  };

  void readOperators() {
    const auto* ops = subgraph_->operators();
    if (!ops) return;
    produced_.assign(g_.tensors.size(), false);
    std::map<std::string, int> counts;
    for (flatbuffers::uoffset_t i = 0; i < ops->size(); ++i) {
      const fb::Operator* op = ops->Get(i);
      if (op->opcode_index() >= codes_.size())
        fail("operator #", i, ": operator code index ", op->opcode_index(), " out of range (", codes_.size(), " codes)");
      const int code = codes_[op->opcode_index()];
      const char* name = builtinOperatorName(code);
      const std::string opName = *name ? name : "code " + std::to_string(code);
      ++counts[opName];
      const std::string label = "operator #" + std::to_string(i) + " (" + opName + ")";
      if (code == kCustom) fail("unsupported operator CUSTOM (", customNames_[op->opcode_index()], ")");
      if (code == kCall || code == kIf || code == kWhile || code == kCallOnce)
        fail("unsupported operator ", opName, ": control flow is not supported");

      GraphOp g;
      g.name = opName;
      g.index = static_cast<int>(i);
      OpContext ctx{op, g, label};
      readOperands(ctx, code);
      switch (code) {
        case kDequantize: dequantize(ctx); break;
        case kConv2D: conv2d(ctx); break;
        case kDepthwiseConv2D: depthwise(ctx); break;
        case kAdd: case kSub: case kMul: binary(ctx, code); break;
        case kRelu: case kRelu6: case kLogistic: case kHardSwish: unary(ctx, code); break;
        case kPad: pad(ctx); break;
        case kMaxPool2D: case kAveragePool2D: pool(ctx, code); break;
        case kMean: mean(ctx); break;
        case kReshape: reshape(ctx); break;
        case kConcatenation: concatenation(ctx); break;
        case kFullyConnected: fullyConnected(ctx); break;
        case kSoftmax: softmax(ctx); break;
        default: fail("unsupported operator ", opName);
      }
      produced_[g.output] = true;
      available_[g.output] = true;
      if (code != kDequantize) g_.ops.push_back(std::move(g));
    }
    for (auto& [n, c] : counts) g_.operatorCounts.emplace_back(n, c);
  }

  // Index checks common to every operator: ranges, optional slots, no tensor
  // both read and written, nothing produced twice, inputs ready (no cycles).
  void readOperands(OpContext& c, int code) {
    const auto* ins = c.op->inputs();
    const auto* outs = c.op->outputs();
    if (!outs || outs->size() != 1) fail(c.label, ": expected exactly one output");
    const int out = outs->Get(0);
    if (out < 0 || static_cast<std::size_t>(out) >= g_.tensors.size())
      fail(c.label, ": output tensor index ", out, " out of range (", g_.tensors.size(), " tensors)");
    if (ins) {
      for (flatbuffers::uoffset_t k = 0; k < ins->size(); ++k) {
        const int v = ins->Get(k);
        if (v == -1) {
          const bool optionalSlot = k == 2 && (code == kConv2D || code == kDepthwiseConv2D || code == kFullyConnected);
          if (!optionalSlot) fail(c.label, ": input ", k, " is absent (-1) but is not optional");
          c.out.inputs.push_back(-1);
          continue;
        }
        if (v < 0 || static_cast<std::size_t>(v) >= g_.tensors.size())
          fail(c.label, ": input tensor index ", v, " out of range (", g_.tensors.size(), " tensors)");
        if (v == out) fail(c.label, ": tensor ", v, " is both input and output");
        if (!available_[v] && !g_.tensors[v].constant)
          fail(c.label, ": input tensor ", v, " is neither constant, a subgraph input nor produced earlier");
        c.out.inputs.push_back(v);
      }
    }
    if (produced_[out]) fail(c.label, ": tensor ", out, " is produced twice");
    if (g_.tensors[out].constant) fail(c.label, ": output tensor ", out, " holds constant data");
    if (std::find(g_.inputs.begin(), g_.inputs.end(), out) != g_.inputs.end())
      fail(c.label, ": output tensor ", out, " is a subgraph input");
    c.out.output = out;
  }

  void inputCount(const OpContext& c, std::size_t min, std::size_t max) const {
    const std::size_t n = c.out.inputs.size();
    if (n < min || n > max) {
      if (min == max) fail(c.label, ": expected ", min, " inputs, found ", n);
      fail(c.label, ": expected ", min, " to ", max, " inputs, found ", n);
    }
  }

  GraphTensor& in(const OpContext& c, std::size_t k) { return g_.tensors[c.out.inputs[k]]; }
  GraphTensor& outTensor(const OpContext& c) { return g_.tensors[c.out.output]; }

  void requireFloatActivation(const OpContext& c, std::size_t k) {
    const GraphTensor& t = in(c, k);
    if (t.type != ElementType::Float32) fail(c.label, ": input ", k, " is not float32");
  }
  void requireFloatConstant(const OpContext& c, std::size_t k, const char* what) {
    const GraphTensor& t = in(c, k);
    if (!t.constant || t.values.empty() || t.type == ElementType::Float16)
      fail(c.label, ": ", what, " must be a float32 constant");
  }
  void requireOutput(const OpContext& c, const std::vector<int>& shape) {
    GraphTensor& t = outTensor(c);
    if (t.type != ElementType::Float32) fail(c.label, ": output is not float32");
    if (t.shape != shape)
      fail(c.label, ": output shape ", shapeText(t.shape), " does not match the computed shape ", shapeText(shape));
  }
  void requireNoOtherOptions(const OpContext& c) const {
    const auto type = c.op->builtin_options_type();
    if (type != fb::BuiltinOptions_NONE && type != fb::BuiltinOptions_PadOptions &&
        type != fb::BuiltinOptions_DequantizeOptions)
      fail(c.label, ": unexpected options of type ", static_cast<int>(type));
  }

  Activation activation(const OpContext& c, fb::ActivationFunctionType a) const {
    switch (a) {
      case fb::ActivationFunctionType_NONE: return Activation::None;
      case fb::ActivationFunctionType_RELU: return Activation::Relu;
      case fb::ActivationFunctionType_RELU_N1_TO_1: return Activation::ReluN1To1;
      case fb::ActivationFunctionType_RELU6: return Activation::Relu6;
      default: fail(c.label, ": unsupported fused activation ", static_cast<int>(a));
    }
  }

  void dequantize(OpContext& c) {
    inputCount(c, 1, 1);
    GraphTensor& src = in(c, 0);
    if (!src.constant || (src.type != ElementType::Float16 && src.type != ElementType::Float32))
      fail(c.label, ": only float16 constants can be dequantized");
    GraphTensor& dst = outTensor(c);
    if (dst.type != ElementType::Float32) fail(c.label, ": output is not float32");
    if (dst.elements != src.elements) fail(c.label, ": output shape ", shapeText(dst.shape), " does not match input ", shapeText(src.shape));
    if (std::find(g_.outputs.begin(), g_.outputs.end(), c.out.output) != g_.outputs.end())
      fail(c.label, ": a dequantized constant cannot be a subgraph output");
    dst.constant = true;
    dst.values = src.values;
  }

  // Output size and padding along one spatial axis.
  void spatial(const OpContext& c, fb::Padding padding, int in, int filter, int stride, int dilation, int& out,
               int& before, int& after) const {
    if (stride < 1 || stride > kMaxDimension) fail(c.label, ": invalid stride ", stride);
    if (dilation < 1 || dilation > kMaxDimension) fail(c.label, ": invalid dilation ", dilation);
    if (filter < 1) fail(c.label, ": invalid filter size ", filter);
    const std::int64_t effective = std::int64_t{filter - 1} * dilation + 1;
    if (padding == fb::Padding_SAME) {
      const std::int64_t o = (std::int64_t{in} + stride - 1) / stride;
      const std::int64_t total = std::max<std::int64_t>((o - 1) * stride + effective - in, 0);
      if (total > kMaxDimension) fail(c.label, ": filter larger than the input");
      out = static_cast<int>(o);
      before = static_cast<int>(total / 2);
      after = static_cast<int>(total - total / 2);
    } else if (padding == fb::Padding_VALID) {
      if (effective > in) fail(c.label, ": filter larger than the input");
      out = static_cast<int>((in - effective) / stride + 1);
      before = after = 0;
    } else {
      fail(c.label, ": unknown padding ", static_cast<int>(padding));
    }
  }

  void conv2d(OpContext& c) {
    const auto* o = c.op->builtin_options_as_Conv2DOptions();
    if (!o) fail(c.label, ": missing Conv2DOptions");
    inputCount(c, 2, 3);
    requireFloatActivation(c, 0);
    requireFloatConstant(c, 1, "filter");
    const auto& input = in(c, 0).shape;
    const auto& filter = in(c, 1).shape;
    if (input.size() != 4) fail(c.label, ": input must have rank 4, has shape ", shapeText(input));
    if (filter.size() != 4) fail(c.label, ": filter must have rank 4, has shape ", shapeText(filter));
    const int cin = input[3], cout = filter[0];
    if (cin % filter[3] != 0 || cout % (cin / filter[3]) != 0)
      fail(c.label, ": filter ", shapeText(filter), " does not fit input ", shapeText(input));
    GraphOp& g = c.out;
    g.kind = OpKind::Conv2D;
    g.groups = cin / filter[3];
    bias(c, cout);
    g.activation = activation(c, o->fused_activation_function());
    slidingWindow(c, *o, input, filter[1], filter[2], cout);
  }

  // Filter size, strides, dilation and padding of a convolution-like
  // operator, and the output shape they give, checked against the model's.
  template <typename Options>
  void slidingWindow(OpContext& c, const Options& o, const std::vector<int>& input, int filterH, int filterW,
                     int outChannels) {
    GraphOp& g = c.out;
    g.filterH = filterH;
    g.filterW = filterW;
    g.strideH = o.stride_h();
    g.strideW = o.stride_w();
    g.dilationH = o.dilation_h_factor();
    g.dilationW = o.dilation_w_factor();
    int oh, ow;
    spatial(c, o.padding(), input[1], g.filterH, g.strideH, g.dilationH, oh, g.padTop, g.padBottom);
    spatial(c, o.padding(), input[2], g.filterW, g.strideW, g.dilationW, ow, g.padLeft, g.padRight);
    requireOutput(c, {input[0], oh, ow, outChannels});
  }

  void bias(const OpContext& c, int channels) {
    if (c.out.inputs.size() < 3 || c.out.inputs[2] < 0) return;
    requireFloatConstant(c, 2, "bias");
    const GraphTensor& b = in(c, 2);
    if (b.shape.size() != 1 || b.shape[0] != channels)
      fail(c.label, ": bias shape ", shapeText(b.shape), " does not match ", channels, " channels");
  }

  void depthwise(OpContext& c) {
    const auto* o = c.op->builtin_options_as_DepthwiseConv2DOptions();
    if (!o) fail(c.label, ": missing DepthwiseConv2DOptions");
    inputCount(c, 2, 3);
    requireFloatActivation(c, 0);
    requireFloatConstant(c, 1, "filter");
    const auto& input = in(c, 0).shape;
    const auto& filter = in(c, 1).shape;
    if (input.size() != 4) fail(c.label, ": input must have rank 4, has shape ", shapeText(input));
    if (filter.size() != 4 || filter[0] != 1) fail(c.label, ": filter must have shape [1, h, w, channels], has ", shapeText(filter));
    const int cin = input[3], cout = filter[3];
    // The multiplier follows from the channel counts; the stored option is
    // checked only when set, as some converters leave it at 0.
    if (cout % cin != 0) fail(c.label, ": ", cout, " output channels are not a multiple of ", cin, " input channels");
    if (o->depth_multiplier() != 0 && o->depth_multiplier() != cout / cin)
      fail(c.label, ": depth multiplier ", o->depth_multiplier(), " does not match the filter ", shapeText(filter));
    GraphOp& g = c.out;
    g.kind = OpKind::DepthwiseConv2D;
    g.depthMultiplier = cout / cin;
    bias(c, cout);
    g.activation = activation(c, o->fused_activation_function());
    slidingWindow(c, *o, input, filter[1], filter[2], cout);
  }

  void binary(OpContext& c, int code) {
    inputCount(c, 2, 2);
    GraphOp& g = c.out;
    fb::ActivationFunctionType act = fb::ActivationFunctionType_NONE;
    if (code == kAdd) {
      const auto* o = c.op->builtin_options_as_AddOptions();
      if (!o) fail(c.label, ": missing AddOptions");
      act = o->fused_activation_function();
      g.kind = OpKind::Add;
    } else if (code == kSub) {
      const auto* o = c.op->builtin_options_as_SubOptions();
      if (!o) fail(c.label, ": missing SubOptions");
      act = o->fused_activation_function();
      g.kind = OpKind::Sub;
    } else {
      const auto* o = c.op->builtin_options_as_MulOptions();
      if (!o) fail(c.label, ": missing MulOptions");
      act = o->fused_activation_function();
      g.kind = OpKind::Mul;
    }
    g.activation = activation(c, act);
    for (std::size_t k = 0; k < 2; ++k) {
      const GraphTensor& t = in(c, k);
      if (t.type != ElementType::Float32) fail(c.label, ": input ", k, " is not float32");
    }
    if (in(c, 0).constant && in(c, 1).constant) fail(c.label, ": both inputs are constant");
    // Broadcast from the right: dimensions equal or 1.
    const auto& a = in(c, 0).shape;
    const auto& b = in(c, 1).shape;
    const std::size_t rank = std::max(a.size(), b.size());
    std::vector<int> shape(rank);
    for (std::size_t k = 0; k < rank; ++k) {
      const int da = k < rank - a.size() ? 1 : a[k - (rank - a.size())];
      const int db = k < rank - b.size() ? 1 : b[k - (rank - b.size())];
      if (da != db && da != 1 && db != 1)
        fail(c.label, ": shapes ", shapeText(a), " and ", shapeText(b), " cannot be broadcast");
      shape[k] = std::max(da, db);
    }
    requireOutput(c, shape);
  }

  void unary(OpContext& c, int code) {
    inputCount(c, 1, 1);
    requireNoOtherOptions(c);
    requireFloatActivation(c, 0);
    if (in(c, 0).constant) fail(c.label, ": constant input is not supported");
    c.out.kind = code == kRelu ? OpKind::Relu : code == kRelu6 ? OpKind::Relu6
               : code == kLogistic ? OpKind::Logistic : OpKind::HardSwish;
    requireOutput(c, in(c, 0).shape);
  }

  void pad(OpContext& c) {
    c.out.kind = OpKind::Pad;
    inputCount(c, 2, 2);
    requireNoOtherOptions(c);
    requireFloatActivation(c, 0);
    if (in(c, 0).constant) fail(c.label, ": constant input is not supported");
    const GraphTensor& p = in(c, 1);
    const auto& input = in(c, 0).shape;
    if (!p.constant || p.ints.empty()) fail(c.label, ": paddings must be an integer constant");
    if (p.shape.size() != 2 || p.shape[0] != static_cast<int>(input.size()) || p.shape[1] != 2)
      fail(c.label, ": paddings shape ", shapeText(p.shape), " does not fit input ", shapeText(input));
    std::vector<int> shape = input;
    for (std::size_t k = 0; k < input.size(); ++k) {
      const std::int64_t before = p.ints[2 * k], after = p.ints[2 * k + 1];
      if (before < 0 || after < 0 || before > kMaxDimension || after > kMaxDimension)
        fail(c.label, ": invalid padding at axis ", k);
      const std::int64_t d = input[k] + before + after;
      if (d > kMaxDimension) fail(c.label, ": padded size too large at axis ", k);
      shape[k] = static_cast<int>(d);
      c.out.padBefore.push_back(static_cast<int>(before));
      c.out.padAfter.push_back(static_cast<int>(after));
    }
    requireOutput(c, shape);
  }

  void pool(OpContext& c, int code) {
    const auto* o = c.op->builtin_options_as_Pool2DOptions();
    if (!o) fail(c.label, ": missing Pool2DOptions");
    c.out.kind = code == kMaxPool2D ? OpKind::MaxPool2D : OpKind::AveragePool2D;
    inputCount(c, 1, 1);
    requireFloatActivation(c, 0);
    if (in(c, 0).constant) fail(c.label, ": constant input is not supported");
    const auto& input = in(c, 0).shape;
    if (input.size() != 4) fail(c.label, ": input must have rank 4, has shape ", shapeText(input));
    GraphOp& g = c.out;
    g.activation = activation(c, o->fused_activation_function());
    g.filterH = o->filter_height();
    g.filterW = o->filter_width();
    g.strideH = o->stride_h();
    g.strideW = o->stride_w();
    if (g.filterH < 1 || g.filterW < 1 || g.filterH > kMaxDimension || g.filterW > kMaxDimension)
      fail(c.label, ": invalid filter size ", g.filterH, "x", g.filterW);
    int oh, ow;
    spatial(c, o->padding(), input[1], g.filterH, g.strideH, 1, oh, g.padTop, g.padBottom);
    spatial(c, o->padding(), input[2], g.filterW, g.strideW, 1, ow, g.padLeft, g.padRight);
    requireOutput(c, {input[0], oh, ow, input[3]});
  }

  void mean(OpContext& c) {
    const auto* o = c.op->builtin_options_as_ReducerOptions();
    if (!o) fail(c.label, ": missing ReducerOptions");
    c.out.kind = OpKind::Mean;
    inputCount(c, 2, 2);
    requireFloatActivation(c, 0);
    if (in(c, 0).constant) fail(c.label, ": constant input is not supported");
    const auto& input = in(c, 0).shape;
    const GraphTensor& axes = in(c, 1);
    if (!axes.constant || axes.ints.empty()) fail(c.label, ": axes must be an integer constant");
    if (input.size() != 4) fail(c.label, ": input must have rank 4, has shape ", shapeText(input));
    std::vector<int> normalised;
    for (std::int64_t a : axes.ints) {
      if (a < -4 || a > 3) fail(c.label, ": axis ", a, " out of range for rank 4");
      const int n = static_cast<int>(a < 0 ? a + 4 : a);
      if (std::find(normalised.begin(), normalised.end(), n) == normalised.end()) normalised.push_back(n);
    }
    std::sort(normalised.begin(), normalised.end());
    if (normalised != std::vector<int>{1, 2}) fail(c.label, ": only the mean over height and width is supported");
    c.out.keepDims = o->keep_dims();
    requireOutput(c, o->keep_dims() ? std::vector<int>{input[0], 1, 1, input[3]} : std::vector<int>{input[0], input[3]});
  }

  void reshape(OpContext& c) {
    c.out.kind = OpKind::Reshape;
    inputCount(c, 1, 2);
    if (c.op->builtin_options_type() != fb::BuiltinOptions_NONE && !c.op->builtin_options_as_ReshapeOptions())
      fail(c.label, ": options are not ReshapeOptions");
    requireFloatActivation(c, 0);
    if (in(c, 0).constant) fail(c.label, ": constant input is not supported");
    const GraphTensor& input = in(c, 0);
    GraphTensor& output = outTensor(c);
    if (output.type != ElementType::Float32) fail(c.label, ": output is not float32");
    // The requested shape, when given, must agree with the declared output.
    std::vector<std::int64_t> requested;
    if (c.out.inputs.size() == 2) {
      const GraphTensor& s = in(c, 1);
      if (!s.constant || s.shape.size() > 1) fail(c.label, ": new shape must be a 1-D integer constant");
      requested = s.ints;
    } else if (const auto* o = c.op->builtin_options_as_ReshapeOptions(); o && o->new_shape()) {
      for (int v : *o->new_shape()) requested.push_back(v);
    }
    if (!requested.empty() || c.out.inputs.size() == 2) {
      if (requested.size() != output.shape.size())
        fail(c.label, ": new shape has rank ", requested.size(), " but the output ", shapeText(output.shape));
      for (std::size_t k = 0; k < requested.size(); ++k)
        if (requested[k] != -1 && requested[k] != output.shape[k])
          fail(c.label, ": new shape does not match the output ", shapeText(output.shape));
    }
    if (input.elements != output.elements)
      fail(c.label, ": output shape ", shapeText(output.shape), " does not hold the ", input.elements, " input elements");
  }

  void concatenation(OpContext& c) {
    const auto* o = c.op->builtin_options_as_ConcatenationOptions();
    if (!o) fail(c.label, ": missing ConcatenationOptions");
    c.out.kind = OpKind::Concatenation;
    if (c.out.inputs.empty()) fail(c.label, ": no inputs");
    c.out.activation = activation(c, o->fused_activation_function());
    const auto& first = in(c, 0).shape;
    const int rank = static_cast<int>(first.size());
    int axis = o->axis();
    if (axis < -rank || axis >= rank) fail(c.label, ": axis ", axis, " out of range for rank ", rank);
    if (axis < 0) axis += rank;
    c.out.axis = axis;
    std::vector<int> shape = first;
    std::int64_t sum = 0;
    for (std::size_t k = 0; k < c.out.inputs.size(); ++k) {
      const GraphTensor& t = in(c, k);
      if (t.type != ElementType::Float32) fail(c.label, ": input ", k, " is not float32");
      if (t.shape.size() != first.size()) fail(c.label, ": input ", k, " has a different rank");
      for (int d = 0; d < rank; ++d)
        if (d != axis && t.shape[d] != first[d]) fail(c.label, ": input ", k, " ", shapeText(t.shape), " does not match ", shapeText(first));
      sum += t.shape[axis];
    }
    if (sum > kMaxDimension) fail(c.label, ": concatenated axis too large");
    shape[axis] = static_cast<int>(sum);
    requireOutput(c, shape);
  }

  void fullyConnected(OpContext& c) {
    const auto* o = c.op->builtin_options_as_FullyConnectedOptions();
    if (!o) fail(c.label, ": missing FullyConnectedOptions");
    c.out.kind = OpKind::FullyConnected;
    if (o->weights_format() != 0) fail(c.label, ": shuffled weights are not supported");
    inputCount(c, 2, 3);
    requireFloatActivation(c, 0);
    if (in(c, 0).constant) fail(c.label, ": constant input is not supported");
    requireFloatConstant(c, 1, "weights");
    const GraphTensor& input = in(c, 0);
    const auto& w = in(c, 1).shape;
    if (w.size() != 2) fail(c.label, ": weights must have rank 2, have shape ", shapeText(w));
    const int units = w[0], depth = w[1];
    if (input.elements % depth != 0) fail(c.label, ": input ", shapeText(input.shape), " is not a multiple of ", depth);
    bias(c, units);
    c.out.activation = activation(c, o->fused_activation_function());
    c.out.keepDims = o->keep_num_dims();
    std::vector<int> shape;
    if (o->keep_num_dims()) {
      if (input.shape.empty() || input.shape.back() != depth) fail(c.label, ": input's last dimension must be ", depth);
      shape = input.shape;
      shape.back() = units;
    } else {
      shape = {static_cast<int>(input.elements / depth), units};
    }
    requireOutput(c, shape);
  }

  void softmax(OpContext& c) {
    const auto* o = c.op->builtin_options_as_SoftmaxOptions();
    if (!o) fail(c.label, ": missing SoftmaxOptions");
    c.out.kind = OpKind::Softmax;
    inputCount(c, 1, 1);
    requireFloatActivation(c, 0);
    if (in(c, 0).constant) fail(c.label, ": constant input is not supported");
    if (in(c, 0).shape.empty()) fail(c.label, ": input must have rank 1 or more");
    if (!std::isfinite(o->beta()) || o->beta() <= 0.0f) fail(c.label, ": invalid beta ", o->beta());
    c.out.beta = o->beta();
    requireOutput(c, in(c, 0).shape);
  }

  void checkOutputsProduced() {
    for (int t : g_.outputs)
      if (!available_[t] || g_.tensors[t].constant) fail("subgraph output tensor ", t, " is never computed");
  }

  std::span<const std::uint8_t> bytes_;
  ModelGraph& g_;
  const fb::Model* model_ = nullptr;
  const fb::SubGraph* subgraph_ = nullptr;
  std::vector<int> codes_;
  std::vector<std::string> customNames_;
  std::vector<bool> available_;
  std::vector<bool> produced_;
};

}  // namespace

float activationMin(Activation a) {
  switch (a) {
    case Activation::Relu: case Activation::Relu6: return 0.0f;
    case Activation::ReluN1To1: return -1.0f;
    case Activation::None: break;
  }
  return -std::numeric_limits<float>::infinity();
}

float activationMax(Activation a) {
  switch (a) {
    case Activation::Relu6: return 6.0f;
    case Activation::ReluN1To1: return 1.0f;
    case Activation::Relu: case Activation::None: break;
  }
  return std::numeric_limits<float>::infinity();
}

const char* builtinOperatorName(int code) {
  constexpr int count = static_cast<int>(sizeof kBuiltinNames / sizeof kBuiltinNames[0]);
  return code >= 0 && code < count ? kBuiltinNames[code] : "";
}

bool loadModelGraph(std::span<const std::uint8_t> bytes, ModelGraph& graph, std::string& error) {
  graph = ModelGraph{};
  try {
    Loader(bytes, graph).run();
    return true;
  } catch (const ModelError& e) {
    error = e.what();
  } catch (const std::bad_alloc&) {
    error = "out of memory while loading the model";
  }
  graph = ModelGraph{};
  return false;
}

}  // namespace ekyc_sdk::runtime
