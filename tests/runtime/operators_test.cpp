// Every operator of the runtime against the plain reference, on random data
// with a fixed seed: one table row per operator variant.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <set>

#include "testing/reference_executor.h"
#include "runtime/interpreter.h"
#include "runtime/model_graph.h"
#include "runtime/operator.h"
#include "testing/model_writer.h"

namespace ekyc_sdk::runtime {
namespace {

// Draws from the shared generator in call order. Constants made by a row's builder and the input
// data come from the same sequence, so changing a row's builder also changes its input values.
std::vector<float> randomValues(std::size_t n, std::mt19937& rng, float scale = 1.0f) {
  std::uniform_real_distribution<float> dist(-scale, scale);
  std::vector<float> v(n);
  for (float& x : v) x = dist(rng);
  return v;
}

// An empty shape gives 1, the count of a scalar.
std::size_t count(const std::vector<int>& s) {
  std::size_t n = 1;
  for (int d : s) n *= d;
  return n;
}

// Builds the operators after the input tensor; returns the output tensor.
using Build = std::function<int(ModelWriter&, int input, std::mt19937&)>;

// One row of the operator table. The input tensor is created by the test, and build adds
// everything after it.
struct OpCase {
  const char* name;
  std::vector<int> inputShape;
  Build build;
  // Rows that pass a fourth value widen the range. For example, RELU6 uses 9 so inputs pass 6,
  // where it clips.
  float scale = 2.0f;  // input values in [-scale, scale]
};

// Fills a constant of the given shape with count(shape) random values in [-1, 1].
int constant(ModelWriter& w, std::vector<int> shape, std::mt19937& rng) {
  const std::size_t n = count(shape);
  return w.addConstant(std::move(shape), randomValues(n, rng));
}

// The filter is laid out with output channels first, so the bias has filter[0] values. withBias =
// false passes -1 as the optional bias index. Captures are by value, so the returned builder keeps
// its own copies of the shapes and options.
Build conv(std::vector<int> filter, OperatorOptions o, std::vector<int> out, bool withBias = true) {
  return [=](ModelWriter& w, int in, std::mt19937& rng) {
    const int f = constant(w, filter, rng);
    const int b = withBias ? constant(w, {filter[0]}, rng) : -1;
    const int y = w.addTensor(out);
    w.addOperator(op::kConv2D, {in, f, b}, {y}, o);
    return y;
  };
}

// The depthwise bias has filter[3] values, the last filter dimension. In
// depthwise_multiplier2_stride2 that is 6: 3 input channels times a multiplier of 2.
Build depthwise(std::vector<int> filter, OperatorOptions o, std::vector<int> out) {
  return [=](ModelWriter& w, int in, std::mt19937& rng) {
    const int f = constant(w, filter, rng);
    const int b = constant(w, {filter[3]}, rng);
    const int y = w.addTensor(out);
    w.addOperator(op::kDepthwiseConv2D, {in, f, b}, {y}, o);
    return y;
  };
}

// Wraps any one-input operator. The output shape is given, not computed, so a row states what the
// runtime must produce.
Build unary(int code, std::vector<int> out, OperatorOptions o = {}) {
  return [=](ModelWriter& w, int in, std::mt19937&) {
    const int y = w.addTensor(out);
    w.addOperator(code, {in}, {y}, o);
    return y;
  };
}

// Binary operator with a constant second operand of the given shape.
Build withConstant(int code, std::vector<int> constantShape, std::vector<int> out, OperatorOptions o = {}) {
  return [=](ModelWriter& w, int in, std::mt19937& rng) {
    const int c = constant(w, constantShape, rng);
    const int y = w.addTensor(out);
    w.addOperator(code, {in, c}, {y}, o);
    return y;
  };
}

// Sets the same stride and dilation on both axes.
OperatorOptions convOptions(Padding p, int stride, int dilation = 1, FusedActivation a = FusedActivation::None) {
  OperatorOptions o;
  o.padding = p;
  o.strideH = o.strideW = stride;
  o.dilationH = o.dilationW = dilation;
  o.activation = a;
  return o;
}

// Sets a square window with the same stride on both axes.
OperatorOptions poolOptions(Padding p, int filter, int stride) {
  OperatorOptions o;
  o.padding = p;
  o.filterH = o.filterW = filter;
  o.strideH = o.strideW = stride;
  return o;
}

const std::vector<OpCase>& cases() {
  // Output shapes are worked out by hand. For example, conv_5x5_valid_dilation2 has an effective
  // window of (5-1)*2+1 = 9, giving 12-9+1 = 4 rows and 11-9+1 = 3 columns. SAME padding at stride
  // 2 gives ceil(9/2) = 5 by ceil(8/2) = 4.
  static const std::vector<OpCase> table = {
      {"conv_3x3_same_relu", {1, 9, 7, 5}, conv({6, 3, 3, 5}, convOptions(Padding::Same, 1, 1, FusedActivation::Relu), {1, 9, 7, 6})},
      {"conv_3x3_same_stride2_relu6", {1, 9, 8, 3}, conv({4, 3, 3, 3}, convOptions(Padding::Same, 2, 1, FusedActivation::Relu6), {1, 5, 4, 4})},
      {"conv_5x5_valid_dilation2", {2, 12, 11, 2}, conv({3, 5, 5, 2}, convOptions(Padding::Valid, 1, 2), {2, 4, 3, 3})},
      {"conv_1x1_without_bias", {1, 4, 4, 8}, conv({5, 1, 1, 8}, convOptions(Padding::Valid, 1), {1, 4, 4, 5}, false)},
      {"conv_grouped", {1, 5, 5, 4}, conv({6, 3, 3, 2}, convOptions(Padding::Same, 1), {1, 5, 5, 6})},
      // SAME padding with an odd total: one more row and column after than before.
      {"conv_4x4_same_stride2_uneven_padding", {1, 8, 7, 2}, conv({3, 4, 4, 2}, convOptions(Padding::Same, 2), {1, 4, 4, 3})},
      {"conv_2x2_same_dilation3_uneven_padding", {1, 6, 6, 2}, conv({2, 2, 2, 2}, convOptions(Padding::Same, 1, 3), {1, 6, 6, 2})},
      {"depthwise_3x3_same", {1, 8, 8, 6}, depthwise({1, 3, 3, 6}, convOptions(Padding::Same, 1), {1, 8, 8, 6})},
      {"depthwise_multiplier2_stride2", {1, 9, 9, 3},
       depthwise({1, 3, 3, 6}, [] { auto o = convOptions(Padding::Same, 2, 1, FusedActivation::Relu6); o.depthMultiplier = 2; return o; }(), {1, 5, 5, 6})},
      {"depthwise_5x5_valid_dilation2", {1, 13, 12, 4}, depthwise({1, 5, 5, 4}, convOptions(Padding::Valid, 1, 2), {1, 5, 4, 4})},
      {"depthwise_2x2_same_uneven_padding", {1, 5, 5, 3}, depthwise({1, 2, 2, 3}, convOptions(Padding::Same, 1), {1, 5, 5, 3})},
      {"add_broadcast_channels_relu", {1, 3, 4, 5},
       withConstant(op::kAdd, {5}, {1, 3, 4, 5}, [] { OperatorOptions o; o.activation = FusedActivation::Relu; return o; }())},
      {"add_two_activations", {1, 4, 4, 3},
       [](ModelWriter& w, int in, std::mt19937&) {
         // Both operands of the ADD are computed tensors; r is the RELU of the input.
         const int r = w.addTensor({1, 4, 4, 3});
         w.addOperator(op::kRelu, {in}, {r});
         const int y = w.addTensor({1, 4, 4, 3});
         w.addOperator(op::kAdd, {in, r}, {y});
         return y;
       }},
      {"sub_broadcast_rows", {2, 3, 4}, withConstant(op::kSub, {2, 1, 4}, {2, 3, 4})},
      {"mul_broadcast_scalar_like", {1, 5, 2, 3}, withConstant(op::kMul, {1, 1, 1, 1}, {1, 5, 2, 3})},
      {"mul_broadcast_rank_lift", {3, 4}, withConstant(op::kMul, {2, 1, 4}, {2, 3, 4})},
      {"relu", {2, 3, 5}, unary(op::kRelu, {2, 3, 5})},
      {"relu6", {2, 3, 5}, unary(op::kRelu6, {2, 3, 5}), 9.0f},
      {"logistic", {4, 7}, unary(op::kLogistic, {4, 7}), 6.0f},
      {"hard_swish", {4, 7}, unary(op::kHardSwish, {4, 7}), 5.0f},
      {"pad_height_width", {1, 3, 4, 2},
       [](ModelWriter& w, int in, std::mt19937&) {
         // One (before, after) pair per dimension. Height gets 1 row before and 2 after (3 to 6),
         // width 2 columns before and 1 after (4 to 7).
         const int p = w.addInt32Constant({4, 2}, {0, 0, 1, 2, 2, 1, 0, 0});
         const int y = w.addTensor({1, 6, 7, 2});
         w.addOperator(op::kPad, {in, p}, {y});
         return y;
       }},
      {"pad_channels", {1, 2, 2, 3},
       [](ModelWriter& w, int in, std::mt19937&) {
         // Only channels are padded, with 5 after: 3 to 8.
         const int p = w.addInt32Constant({4, 2}, {0, 0, 0, 0, 0, 0, 0, 5});
         const int y = w.addTensor({1, 2, 2, 8});
         w.addOperator(op::kPad, {in, p}, {y});
         return y;
       }},
      {"max_pool_2x2_valid", {1, 8, 6, 3}, unary(op::kMaxPool2D, {1, 4, 3, 3}, poolOptions(Padding::Valid, 2, 2))},
      {"max_pool_3x3_same_stride2", {1, 7, 7, 2}, unary(op::kMaxPool2D, {1, 4, 4, 2}, poolOptions(Padding::Same, 3, 2))},
      {"max_pool_1x1_stride2", {1, 5, 5, 2}, unary(op::kMaxPool2D, {1, 3, 3, 2}, poolOptions(Padding::Same, 1, 2))},
      {"max_pool_2x2_same_uneven_padding", {1, 5, 6, 2}, unary(op::kMaxPool2D, {1, 5, 6, 2}, poolOptions(Padding::Same, 2, 1))},
      {"average_pool_1x1", {1, 3, 4, 2}, unary(op::kAveragePool2D, {1, 3, 4, 2}, poolOptions(Padding::Valid, 1, 1))},
      {"average_pool_3x3_same_excludes_padding", {1, 6, 5, 3}, unary(op::kAveragePool2D, {1, 6, 5, 3}, poolOptions(Padding::Same, 3, 1))},
      {"average_pool_global", {2, 4, 4, 5}, unary(op::kAveragePool2D, {2, 1, 1, 5}, poolOptions(Padding::Valid, 4, 1))},
      {"mean_height_width", {2, 5, 3, 4},
       [](ModelWriter& w, int in, std::mt19937&) {
         // Reduces height and width of [2,5,3,4]. Without keepDims those axes disappear, leaving
         // [2,4].
         const int axes = w.addInt32Constant({2}, {1, 2});
         const int y = w.addTensor({2, 4});
         w.addOperator(op::kMean, {in, axes}, {y});
         return y;
       }},
      {"mean_keep_dims_negative_axes", {1, 4, 6, 3},
       [](ModelWriter& w, int in, std::mt19937&) {
         // On rank 4, -3 is axis 1, so height and width are reduced. keepDims keeps them as size
         // 1, giving [1,1,1,3].
         const int axes = w.addInt32Constant({2}, {-3, 2});
         const int y = w.addTensor({1, 1, 1, 3});
         OperatorOptions o;
         o.keepDims = true;
         w.addOperator(op::kMean, {in, axes}, {y}, o);
         return y;
       }},
      {"reshape_by_shape_tensor", {1, 4, 6, 2},
       [](ModelWriter& w, int in, std::mt19937&) {
         // The -1 is inferred: 1*4*6*2 = 48 elements divided by 1*4 leaves 12, giving [1,12,4].
         const int s = w.addInt32Constant({3}, {1, -1, 4});
         const int y = w.addTensor({1, 12, 4});
         w.addOperator(op::kReshape, {in, s}, {y});
         const int z = w.addTensor({1, 12, 4});
         w.addOperator(op::kRelu, {y}, {z});
         return z;
       }},
      {"reshape_by_options", {2, 3, 4},
       [](ModelWriter& w, int in, std::mt19937&) {
         // The target shape comes from the options instead of a second input; 2*3*4 = 24 = 6*4.
         OperatorOptions o;
         o.newShape = {6, 4};
         const int y = w.addTensor({6, 4});
         w.addOperator(op::kReshape, {in}, {y}, o);
         return y;
       }},
      {"concatenation_channels_with_constant", {1, 3, 3, 2},
       [](ModelWriter& w, int in, std::mt19937& rng) {
         // Concatenates on the channel axis: 2 input channels plus 4 constant ones give 6.
         const int c = constant(w, {1, 3, 3, 4}, rng);
         const int y = w.addTensor({1, 3, 3, 6});
         OperatorOptions o;
         o.axis = 3;
         w.addOperator(op::kConcatenation, {in, c}, {y}, o);
         return y;
       }},
      {"concatenation_middle_axis_relu6", {2, 3, 4},
       [](ModelWriter& w, int in, std::mt19937&) {
         // The same input appears twice along axis 1, so 3+3+3 = 9. With a scale of 8, some inputs
         // exceed 6 and the fused RELU6 clips them.
         const int r = w.addTensor({2, 3, 4});
         w.addOperator(op::kRelu, {in}, {r});
         const int y = w.addTensor({2, 9, 4});
         OperatorOptions o;
         o.axis = 1;
         o.activation = FusedActivation::Relu6;
         w.addOperator(op::kConcatenation, {in, r, in}, {y}, o);
         return y;
       }, 8.0f},
      {"concatenation_negative_axis", {2, 3},
       [](ModelWriter& w, int in, std::mt19937&) {
         // On rank 2, axis -1 is axis 1, so two copies of 3 columns give 6.
         const int y = w.addTensor({2, 6});
         OperatorOptions o;
         o.axis = -1;
         w.addOperator(op::kConcatenation, {in, in}, {y}, o);
         return y;
       }},
      {"fully_connected_flattens", {1, 2, 2, 3},
       [](ModelWriter& w, int in, std::mt19937& rng) {
         // The [1,2,2,3] input is taken as one row of 12 values against [5,12] weights, giving
         // [1,5].
         const int wt = constant(w, {5, 12}, rng);
         const int b = constant(w, {5}, rng);
         const int y = w.addTensor({1, 5});
         w.addOperator(op::kFullyConnected, {in, wt, b}, {y});
         return y;
       }},
      {"fully_connected_rows_without_bias_relu", {4, 6},
       [](ModelWriter& w, int in, std::mt19937& rng) {
         // -1 leaves out the bias. Each of the 4 rows of 6 values meets [3,6] weights, giving
         // [4,3].
         const int wt = constant(w, {3, 6}, rng);
         const int y = w.addTensor({4, 3});
         OperatorOptions o;
         o.activation = FusedActivation::Relu;
         w.addOperator(op::kFullyConnected, {in, wt, -1}, {y}, o);
         return y;
       }},
      {"fully_connected_keep_num_dims", {2, 3, 6},
       [](ModelWriter& w, int in, std::mt19937& rng) {
         // keepDims keeps the leading [2,3] and replaces the last dimension, 6, with the 4 weight
         // rows.
         const int wt = constant(w, {4, 6}, rng);
         const int b = constant(w, {4}, rng);
         const int y = w.addTensor({2, 3, 4});
         OperatorOptions o;
         o.keepDims = true;
         w.addOperator(op::kFullyConnected, {in, wt, b}, {y}, o);
         return y;
       }},
      {"softmax", {3, 10}, unary(op::kSoftmax, {3, 10}), 5.0f},
      {"softmax_beta", {2, 1, 7}, unary(op::kSoftmax, {2, 1, 7}, [] { OperatorOptions o; o.beta = 0.5f; return o; }()), 5.0f},
      {"float16_weights_folded", {1, 6, 6, 3},
       [](ModelWriter& w, int in, std::mt19937& rng) {
         // The constants are stored as float16; 108 = 4*3*3*3 filter values.
         const int f = w.addFloat16Constant({4, 3, 3, 3}, randomValues(108, rng));
         const int b = w.addFloat16Constant({4}, randomValues(4, rng));
         const int y = w.addTensor({1, 6, 6, 4});
         w.addOperator(op::kConv2D, {in, f, b}, {y}, convOptions(Padding::Same, 1));
         return y;
       }},
      {"abs", {2, 3, 5}, unary(op::kAbs, {2, 3, 5})},
      // A batch of two through every operator of the face embedding network.
      {"conv_3x3_same_stride2_batch2", {2, 8, 8, 3}, conv({4, 3, 3, 3}, convOptions(Padding::Same, 2), {2, 4, 4, 4})},
      {"conv_1x1_batch2", {2, 3, 3, 6}, conv({5, 1, 1, 6}, convOptions(Padding::Valid, 1), {2, 3, 3, 5})},
      {"depthwise_3x3_same_stride2_batch2", {2, 8, 8, 4}, depthwise({1, 3, 3, 4}, convOptions(Padding::Same, 2), {2, 4, 4, 4})},
      {"depthwise_7x7_valid_batch2", {2, 7, 7, 3}, depthwise({1, 7, 7, 3}, convOptions(Padding::Valid, 1), {2, 1, 1, 3})},
      {"relu_abs_batch2", {2, 4, 4, 3},
       [](ModelWriter& w, int in, std::mt19937&) {
         // ABS after RELU gives non-negative values, so it must return them unchanged.
         const int r = w.addTensor({2, 4, 4, 3});
         w.addOperator(op::kRelu, {in}, {r});
         const int y = w.addTensor({2, 4, 4, 3});
         w.addOperator(op::kAbs, {r}, {y});
         return y;
       }},
      // PReLU as the face embedding network writes it: RELU(x) + c * (x - |x|),
      // the per-channel constant as MUL's first operand.
      {"prelu_decomposed_batch2", {2, 5, 5, 4},
       [](ModelWriter& w, int in, std::mt19937& rng) {
         // x - |x| is 0 for x >= 0 and 2x for x < 0. So y = x for non-negative x and 2*alpha*x for
         // negative x. The 4-value alpha broadcasts over the last dimension, the channels.
         const std::vector<int> shape{2, 5, 5, 4};
         const int relu = w.addTensor(shape);
         w.addOperator(op::kRelu, {in}, {relu});
         const int abs = w.addTensor(shape);
         w.addOperator(op::kAbs, {in}, {abs});
         const int sub = w.addTensor(shape);
         w.addOperator(op::kSub, {in, abs}, {sub});
         const int alpha = constant(w, {4}, rng);
         const int mul = w.addTensor(shape);
         w.addOperator(op::kMul, {alpha, sub}, {mul});
         const int y = w.addTensor(shape);
         w.addOperator(op::kAdd, {relu, mul}, {y});
         return y;
       }},
      {"reshape_constant_shape_batch2", {2, 1, 1, 6},
       [](ModelWriter& w, int in, std::mt19937&) {
         // Drops the two size-1 dimensions; each of the 2 batch rows keeps its 6 values.
         const int s = w.addInt32Constant({2}, {2, 6});
         const int y = w.addTensor({2, 6});
         w.addOperator(op::kReshape, {in, s}, {y});
         return y;
       }},
      {"xnnpack_and_plain_stages_chained", {1, 6, 6, 2},
       [](ModelWriter& w, int in, std::mt19937& rng) {
         // A 3-channel convolution is concatenated with the 2-channel input into 5 channels. A
         // SAME stride-2 depthwise then brings 6x6 down to 3x3, and the result is added to itself.
         const int a = conv({3, 3, 3, 2}, convOptions(Padding::Same, 1), {1, 6, 6, 3})(w, in, rng);
         const int c = w.addTensor({1, 6, 6, 5});
         OperatorOptions cat;
         cat.axis = 3;
         w.addOperator(op::kConcatenation, {a, in}, {c}, cat);
         const int d = depthwise({1, 3, 3, 5}, convOptions(Padding::Same, 2), {1, 3, 3, 5})(w, c, rng);
         const int e = w.addTensor({1, 3, 3, 5});
         w.addOperator(op::kAdd, {d, d}, {e});
         return e;
       }},
  };
  return table;
}

// Each row of cases() becomes its own test, named after the row.
class OperatorMatchesReference : public ::testing::TestWithParam<OpCase> {};

TEST_P(OperatorMatchesReference, OnRandomData) {
  const OpCase& c = GetParam();
  // The generator is reseeded for each row, so its constants and inputs do not depend on which
  // rows ran before.
  std::mt19937 rng(1234);
  ModelWriter w;
  const int input = w.addTensor(c.inputShape, ElementType::Float32, "input");
  const int output = c.build(w, input, rng);
  w.setInputs({input});
  w.setOutputs({output});
  // The same bytes are loaded twice: into a ModelGraph for the reference executor and into the
  // interpreter under test.
  const std::vector<std::uint8_t> bytes = w.finish();

  ModelGraph graph;
  std::string error;
  ASSERT_TRUE(loadModelGraph(bytes, graph, error)) << error;
  LoadResult loaded = Interpreter::fromBuffer(bytes);
  ASSERT_TRUE(loaded) << loaded.error;
  Interpreter& in = *loaded.interpreter;

  // The generator has advanced, so the second run gets new data. A stale buffer from the first run
  // would then give a wrong result.
  for (int run = 0; run < 2; ++run) {  // a second run must not depend on the first
    const std::vector<float> data = randomValues(count(c.inputShape), rng, c.scale);
    ASSERT_TRUE(in.setInput(data)) << in.error();
    ASSERT_TRUE(in.invoke()) << in.error();
    // The reference gets the same data and computes in double. Its only output is compared element
    // by element.
    const reference::Run ref = reference::run(graph, data);
    ASSERT_EQ(ref.error, "");
    const std::vector<double>& expected = ref.outputs.front();
    const std::span<const float> actual = in.outputData(0);
    ASSERT_EQ(actual.size(), expected.size());
    // Allowed error is 1e-4 plus 1e-4 of the expected magnitude. For example, an expected value of
    // 10 allows about 0.0011.
    for (std::size_t i = 0; i < expected.size(); ++i)
      ASSERT_NEAR(actual[i], expected[i], 1e-4 + 1e-4 * std::abs(expected[i])) << "at " << i;
  }
}

// Each row's name becomes its test's name.
INSTANTIATE_TEST_SUITE_P(Runtime, OperatorMatchesReference, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A new operator unit is compared with its reference only when a row of the
// table above uses it.
TEST(OperatorMatchesReference, EveryRegisteredOperatorHasARow) {
  // Each model is only loaded, never run. Its operator names are collected from the graph's
  // counts, so a row adding several operators covers them all.
  std::set<std::string> covered;
  for (const OpCase& c : cases()) {
    // A fresh generator per row. Only the operators matter here, not the constant values.
    std::mt19937 rng(1);
    ModelWriter w;
    const int input = w.addTensor(c.inputShape);
    w.setInputs({input});
    w.setOutputs({c.build(w, input, rng)});
    ModelGraph graph;
    std::string error;
    ASSERT_TRUE(loadModelGraph(w.finish(), graph, error)) << c.name << ": " << error;
    for (const auto& [name, count] : graph.operatorCounts) covered.insert(name);
  }
  // A registered operator that no row produces fails here under its own name.
  for (const OperatorDef* def : registeredOperators()) EXPECT_TRUE(covered.count(def->name)) << def->name;
}

// SAME padding of a stride-2 window over an even input puts the one extra
// pad pixel after the input (bottom, right), as the models were trained; a
// filter that reads only its top-left tap then returns the input's even
// pixels, in both rows of a batch.  The reference shares the rule, so this is
// pinned on literal values.
TEST(OperatorPadding, StrideTwoSamePadsBottomAndRight) {
  // A 3x3 filter with 1 only at the top-left tap, so each output copies the input pixel under its
  // window's first tap.
  const std::vector<float> topLeftTap{1, 0, 0, 0, 0, 0, 0, 0, 0};
  for (const int code : {op::kConv2D, op::kDepthwiseConv2D}) {
    SCOPED_TRACE(code == op::kConv2D ? "CONV_2D" : "DEPTHWISE_CONV_2D");
    ModelWriter w;
    // Input value i sits at flat position i, 0 to 31 over two 4x4 images. Here SAME padding at
    // stride 2 pads 1 pixel in total on each axis: (2-1)*2 + 3 - 4 = 1.
    const int in = w.addTensor({2, 4, 4, 1});
    const int filter = w.addConstant({1, 3, 3, 1}, topLeftTap);  // one channel: the same layout for both
    const int bias = w.addConstant({1}, {0.0f});
    const int out = w.addTensor({2, 2, 2, 1});
    w.addOperator(code, {in, filter, bias}, {out}, convOptions(Padding::Same, 2));
    w.setInputs({in});
    w.setOutputs({out});
    LoadResult loaded = Interpreter::fromBuffer(w.finish());
    ASSERT_TRUE(loaded) << loaded.error;
    std::vector<float> input(32);
    for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<float>(i);
    ASSERT_TRUE(loaded.interpreter->setInput(input) && loaded.interpreter->invoke()) << loaded.interpreter->error();
    const std::span<const float> y = loaded.interpreter->outputData(0);
    // With no padding before, the windows start at rows and columns 0 and 2, reading 0, 2, 8 and
    // 10, then 16 more for the second image. A pad before would shift the first tap onto padding.
    EXPECT_EQ(std::vector<float>(y.begin(), y.end()), (std::vector<float>{0, 2, 8, 10, 16, 18, 24, 26}));
  }
}

TEST(RuntimeModels, MobileNetV2ClassifierMatchesReference) {
  // The model takes a 64x64x3 image, hence 64*64*3 input values, and produces 10 scores.
  const std::vector<std::uint8_t> bytes = mobileNetV2Classifier(64, 10, 0.35f, 7, true);
  ModelGraph graph;
  std::string error;
  ASSERT_TRUE(loadModelGraph(bytes, graph, error)) << error;
  LoadResult loaded = Interpreter::fromBuffer(bytes);
  ASSERT_TRUE(loaded) << loaded.error;
  std::mt19937 rng(5);
  const std::vector<float> data = randomValues(64 * 64 * 3, rng);
  ASSERT_TRUE(loaded.interpreter->setInput(data));
  ASSERT_TRUE(loaded.interpreter->invoke()) << loaded.interpreter->error();
  const reference::Run ref = reference::run(graph, data);
  ASSERT_EQ(ref.error, "");
  const std::vector<double>& expected = ref.outputs.front();
  const std::span<const float> actual = loaded.interpreter->outputData(0);
  ASSERT_EQ(actual.size(), 10u);
  double sum = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // A whole network accumulates more float32 rounding than a single operator, so the tolerance
    // is 1e-3 rather than the per-operator bound.
    EXPECT_NEAR(actual[i], expected[i], 1e-3);
    sum += actual[i];
  }
  // The scores must sum to 1 within 1e-4.
  EXPECT_NEAR(sum, 1.0, 1e-4);
}

TEST(RuntimeModels, MeanColourClassifierFollowsTheDominantChannel) {
  const std::vector<std::uint8_t> bytes =
      meanColourClassifier(8, 8, {10, 0, 0, 0, 10, 0, 0, 0, 10}, {0, 0, 0});
  LoadResult loaded = Interpreter::fromBuffer(bytes);
  ASSERT_TRUE(loaded) << loaded.error;
  for (int dominant = 0; dominant < 3; ++dominant) {
    // Values are interleaved by channel. Every third element, starting at the dominant channel,
    // gets 0.8; the rest stay at -0.5.
    std::vector<float> image(8 * 8 * 3, -0.5f);
    for (std::size_t i = dominant; i < image.size(); i += 3) image[i] = 0.8f;
    ASSERT_TRUE(loaded.interpreter->setInput(image));
    ASSERT_TRUE(loaded.interpreter->invoke());
    const std::span<const float> scores = loaded.interpreter->outputData(0);
    const auto best = std::max_element(scores.begin(), scores.end()) - scores.begin();
    // The highest score must belong to the dominant channel, and that score must be above 0.99.
    EXPECT_EQ(best, dominant);
    EXPECT_GT(scores[dominant], 0.99f);
  }
}

TEST(RuntimeInputs, WrongInputSizeIsRefused) {
  LoadResult loaded = Interpreter::fromBuffer(meanColourClassifier(4, 4, {1, 0, 0}, {0}));
  ASSERT_TRUE(loaded) << loaded.error;
  // 47 values, one short of 48. The message must state the 48 it expected.
  std::vector<float> tooShort(47);
  EXPECT_FALSE(loaded.interpreter->setInput(tooShort));
  EXPECT_NE(loaded.interpreter->error().find("48"), std::string::npos) << loaded.interpreter->error();
}

}  // namespace
}  // namespace ekyc_sdk::runtime

namespace ekyc_sdk::runtime {
namespace {

// A result that no operator reads and that is not a model output still gets
// memory (found by fuzzing: XNNPACK plans none for it and aborted at setup).
TEST(RuntimeModels, UnreadIntermediateResultsStillRun) {
  ModelWriter w;
  const int input = w.addTensor({2, 5});
  // dead is written by the SOFTMAX but read by nothing and is not an output. The model must still
  // load and run.
  const int dead = w.addTensor({2, 5});
  w.addOperator(op::kSoftmax, {input}, {dead});
  const int out = w.addTensor({2, 5});
  w.addOperator(op::kRelu, {input}, {out});
  w.setInputs({input});
  w.setOutputs({out});
  LoadResult loaded = Interpreter::fromBuffer(w.finish());
  ASSERT_TRUE(loaded) << loaded.error;
  const std::vector<float> data{-1, 2, -3, 4, -5, 6, -7, 8, -9, 10};
  ASSERT_TRUE(loaded.interpreter->setInput(data));
  ASSERT_TRUE(loaded.interpreter->invoke());
  // Only the RELU's output is checked: 2 passes through and -1 becomes 0.
  EXPECT_EQ(loaded.interpreter->outputData(0)[1], 2.0f);
  EXPECT_EQ(loaded.interpreter->outputData(0)[0], 0.0f);
}

}  // namespace
}  // namespace ekyc_sdk::runtime

namespace ekyc_sdk::runtime {
namespace {

TEST(RuntimeModels, ThreadPoolGivesTheSameResults) {
  const std::vector<std::uint8_t> bytes = mobileNetV2Classifier(48, 8, 0.35f, 11, false);
  // Both interpreters load the same bytes: the first with default options, the second with
  // InterpreterOptions{2}.
  LoadResult single = Interpreter::fromBuffer(bytes);
  LoadResult pooled = Interpreter::fromBuffer(bytes, InterpreterOptions{2});
  ASSERT_TRUE(single) << single.error;
  ASSERT_TRUE(pooled) << pooled.error;
  std::mt19937 rng(8);
  const std::vector<float> data = randomValues(48 * 48 * 3, rng);
  ASSERT_TRUE(single.interpreter->setInput(data) && single.interpreter->invoke());
  ASSERT_TRUE(pooled.interpreter->setInput(data) && pooled.interpreter->invoke());
  const auto a = single.interpreter->outputData(0);
  const auto b = pooled.interpreter->outputData(0);
  ASSERT_EQ(a.size(), b.size());
  // Each output element must agree within 1e-5, so the two interpreters must give the same scores
  // up to float rounding.
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-5);
}

}  // namespace
}  // namespace ekyc_sdk::runtime
