/*
 * Implements OperatorCheck's shared checks, which each operator unit's check function calls while
 * the Loader validates that operator. The helpers read the operator's resolved inputs through
 * input() and output(), write window geometry and padding into the GraphOp `out`, and end the
 * check through fail with a message. Also defines shapeText and the clamp ranges of fused
 * activations.
 */
#include "runtime/operator_check.h"

#include <algorithm>
#include <limits>

namespace ekyc_sdk::runtime {

std::string shapeText(const std::vector<int>& shape) {
  std::string s = "[";
  // An empty shape prints as "[]", and {1, 2} prints as "[1, 2]".
  for (std::size_t i = 0; i < shape.size(); ++i) s += (i ? ", " : "") + std::to_string(shape[i]);
  return s + "]";
}

float activationMin(Activation a) {
  switch (a) {
    case Activation::Relu: case Activation::Relu6: return 0.0f;
    case Activation::ReluN1To1: return -1.0f;
    case Activation::None: break;
  }
  // No activation gives no lower clamp, that is, negative infinity.
  return -std::numeric_limits<float>::infinity();
}

float activationMax(Activation a) {
  switch (a) {
    case Activation::Relu6: return 6.0f;
    case Activation::ReluN1To1: return 1.0f;
    case Activation::Relu: case Activation::None: break;
  }
  // Relu and None have no upper clamp. The ranges are Relu [0, inf), Relu6 [0, 6] and ReluN1To1
  // [-1, 1].
  return std::numeric_limits<float>::infinity();
}

void OperatorCheck::requireNoOptions() const {
  const auto type = op.builtin_options_type();
  // Pad and Dequantize options carry no fields, so those records count as no options.
  if (type != fb::BuiltinOptions_NONE && type != fb::BuiltinOptions_PadOptions &&
      type != fb::BuiltinOptions_DequantizeOptions)
    fail("unexpected options of type ", static_cast<int>(type));
}

void OperatorCheck::requireInputs(std::size_t min, std::size_t max) const {
  const std::size_t n = out.inputs.size();
  if (n >= min && n <= max) return;
  if (min == max) fail("expected ", min, " inputs, found ", n);
  fail("expected ", min, " to ", max, " inputs, found ", n);
}

void OperatorCheck::requireFloatInput(std::size_t k) {
  if (input(k).type != ElementType::Float32) fail("input ", k, " is not float32");
}

void OperatorCheck::requireFloatActivation(std::size_t k) {
  requireFloatInput(k);
  if (input(k).constant) fail("constant input is not supported");
}

void OperatorCheck::requireFloatConstant(std::size_t k, const char* what) {
  const GraphTensor& t = input(k);
  // A constant with no float data, for example an integer constant, fails here too, and so does a
  // float16 constant even though its data was widened.
  if (!t.constant || t.values().empty() || t.type == ElementType::Float16) fail(what, " must be a float32 constant");
}

void OperatorCheck::requireOutputShape(const std::vector<int>& shape) {
  const GraphTensor& t = output();
  if (t.type != ElementType::Float32) fail("output is not float32");
  if (t.shape != shape) fail("output shape ", shapeText(t.shape), " does not match the computed shape ", shapeText(shape));
}

Activation OperatorCheck::activation(fb::ActivationFunctionType a) const {
  switch (a) {
    case fb::ActivationFunctionType_NONE: return Activation::None;
    case fb::ActivationFunctionType_RELU: return Activation::Relu;
    case fb::ActivationFunctionType_RELU_N1_TO_1: return Activation::ReluN1To1;
    case fb::ActivationFunctionType_RELU6: return Activation::Relu6;
    // fail does not return, so this switch needs no value after it.
    default: fail("unsupported fused activation ", static_cast<int>(a));
  }
}

OperatorCheck::Axis OperatorCheck::window(fb::Padding padding, int in, int filter, int stride, int dilation) const {
  if (stride < 1 || stride > kMaxDimension) fail("invalid stride ", stride);
  if (dilation < 1 || dilation > kMaxDimension) fail("invalid dilation ", dilation);
  if (filter < 1 || filter > kMaxDimension) fail("invalid filter size ", filter);
  // The span a dilated filter covers. For example, filter 3 with dilation 2 spans 5 input pixels.
  const std::int64_t effective = std::int64_t{filter - 1} * dilation + 1;
  Axis a;
  if (padding == fb::Padding_SAME) {
    // SAME example: in=7, filter 3, stride 2 gives o=4, total=(4-1)*2+3-7=2, so the padding is 1
    // before and 1 after. An odd total puts the extra pixel after.
    const std::int64_t o = (std::int64_t{in} + stride - 1) / stride;
    const std::int64_t total = std::max<std::int64_t>((o - 1) * stride + effective - in, 0);
    if (total > kMaxDimension) fail("filter larger than the input");
    a.out = static_cast<int>(o);
    a.before = static_cast<int>(total / 2);
    a.after = static_cast<int>(total - total / 2);
  } else if (padding == fb::Padding_VALID) {
    if (effective > in) fail("filter larger than the input");
    // VALID example: in=7, span 3, stride 2 gives (7-3)/2+1 = 3 outputs with no padding.
    a.out = static_cast<int>((in - effective) / stride + 1);
  } else {
    fail("unknown padding ", static_cast<int>(padding));
  }
  return a;
}

void OperatorCheck::slidingWindow(fb::Padding padding, int strideH, int strideW, int dilationH, int dilationW,
                                  int filterH, int filterW, int outChannels) {
  // Assumes NHWC input: index 1 is height and 2 is width.
  const std::vector<int>& in = input(0).shape;
  GraphOp& g = out;
  g.padding = padding == fb::Padding_SAME ? WindowPadding::Same : WindowPadding::Valid;
  g.filterH = filterH;
  g.filterW = filterW;
  g.strideH = strideH;
  g.strideW = strideW;
  g.dilationH = dilationH;
  g.dilationW = dilationW;
  const Axis h = window(padding, in[1], filterH, strideH, dilationH);
  const Axis w = window(padding, in[2], filterW, strideW, dilationW);
  // Each factor is at most 2^24 and the product is checked after each step,
  // so it never overflows.
  std::int64_t positions = std::int64_t{h.out} * w.out;
  // Checking before each multiply keeps both factors at most 2^24. For example, 100x100 outputs
  // with a 3x3 filter visit 90000 positions.
  for (int taps : {filterH, filterW})
    if (positions > kMaxWindowPositions || (positions *= taps) > kMaxWindowPositions)
      fail("window of ", filterH, "x", filterW, " over ", h.out, "x", w.out, " outputs visits more than ",
           kMaxWindowPositions, " positions");
  g.padTop = h.before;
  g.padBottom = h.after;
  g.padLeft = w.before;
  g.padRight = w.after;
  // The output must match the computed shape exactly, with channels taken from the caller.
  requireOutputShape({in[0], h.out, w.out, outChannels});
}

void OperatorCheck::optionalBias(int channels) {
  // The bias is always input 2, and an absent one is allowed.
  if (!hasInput(2)) return;
  requireFloatConstant(2, "bias");
  const GraphTensor& b = input(2);
  // The bias must be a rank-1 float32 constant with one value per output channel.
  if (b.shape.size() != 1 || b.shape[0] != channels)
    fail("bias shape ", shapeText(b.shape), " does not match ", channels, " channels");
}

}  // namespace ekyc_sdk::runtime
