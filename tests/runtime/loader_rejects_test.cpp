// Bad model files fail to load with a message naming the fault, and never
// read outside the file: truncated and bit-flipped copies of good files, and
// files crafted to break one rule each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "runtime/interpreter.h"
#include "runtime/model_graph.h"
#include "testing/model_writer.h"
#include "testing/test_support.h"

namespace ekyc_sdk::runtime {
namespace {

// A small valid model: input [1,4,4,2] -> CONV_2D (float16 weights) -> RELU -> output.
struct Parts {
  // Every tensor and operator is added through this writer, so the indices stored beside it are
  // positions in its tensor list, and each case's change edits this writer before finish()
  // serialises it.
  ModelWriter w;
  // Each index stays -1 until validParts() fills it.
  int input = -1, filter = -1, bias = -1, conv = -1, output = -1;
};

// Builds only the tensors, with no operators, inputs or outputs, so a case can add tensors before
// the operators that use them. The filter holds 3*3*3*2 = 54 values and the bias 3, one per output
// channel of conv.
Parts validParts() {
  Parts p;
  p.input = p.w.addTensor({1, 4, 4, 2}, ElementType::Float32, "input");
  p.filter = p.w.addFloat16Constant({3, 3, 3, 2}, std::vector<float>(54, 0.25f), "filter");
  p.bias = p.w.addConstant({3}, {0.1f, 0.2f, 0.3f}, "bias");
  p.conv = p.w.addTensor({1, 4, 4, 3}, ElementType::Float32, "conv");
  p.output = p.w.addTensor({1, 4, 4, 3}, ElementType::Float32, "output");
  return p;
}

// The CONV_2D must come before the RELU, because the RELU reads conv, which only the CONV_2D
// produces.
void finishValid(Parts& p) {
  p.w.addOperator(op::kConv2D, {p.input, p.filter, p.bias}, {p.conv});
  p.w.addOperator(op::kRelu, {p.conv}, {p.output});
  p.w.setInputs({p.input});
  p.w.setOutputs({p.output});
}

// The one well-formed model that the truncation and bit-flip tests damage, and that the
// wrong_identifier case edits in place.
std::vector<std::uint8_t> validModel() {
  Parts p = validParts();
  finishValid(p);
  return p.w.finish();
}

// Checks that the model the other cases start from loads, so a rejection in them comes from the
// one change each case makes.
TEST(LoaderRejects, TheValidBaseModelLoads) {
  LoadResult r = Interpreter::fromBuffer(validModel());
  ASSERT_TRUE(r) << r.error;
}

// One row of the parameterised test below; make builds the bytes lazily, so each row's model is
// written only when its test runs.
struct CraftedCase {
  const char* name;
  std::function<std::vector<std::uint8_t>()> make;
  const char* expectedError;  // a part of the message
};

// Applies change to a valid set of tensors, then adds the valid operators, inputs and outputs.
// Passing finish = false leaves the subgraph with no operators unless the change adds them, so the
// change must set inputs and outputs itself.
std::vector<std::uint8_t> crafted(const std::function<void(Parts&)>& change, bool finish = true) {
  Parts p = validParts();
  change(p);
  if (finish) finishValid(p);
  return p.w.finish();
}

// Here the change supplies every operator. The subgraph's input and output are set afterwards to
// the valid ones, so a case that never writes p.output leaves the output uncomputed, as in
// output_never_computed.
std::vector<std::uint8_t> craftedOps(const std::function<void(Parts&)>& ops) {
  Parts p = validParts();
  ops(p);
  p.w.setInputs({p.input});
  p.w.setOutputs({p.output});
  return p.w.finish();
}

// An operator given these options is written without its options, which the loader must report as
// missing.
OperatorOptions omitted() {
  OperatorOptions o;
  o.kind = OptionsKind::Omit;
  return o;
}

// Built once on the first call and kept for the process, so the test generator's copy of the rows
// stays valid.
const std::vector<CraftedCase>& craftedCases() {
  static const std::vector<CraftedCase> table = {
      {"empty_file", [] { return std::vector<std::uint8_t>{}; }, "TFL3"},
      {"wrong_identifier", [] { auto b = validModel(); b[4] = 'X'; return b; }, "TFL3"},
      {"unsupported_version", [] { return crafted([](Parts& p) { p.w.version = 2; }); }, "version 2"},
      {"no_subgraph", [] { return crafted([](Parts& p) { p.w.omitSubgraph = true; }); }, "no subgraph 0"},
      {"operator_code_index_out_of_range",
       [] { return crafted([](Parts& p) { p.w.setOperatorCodeIndex(0, 9); }); }, "operator code index 9 out of range"},
      {"tensor_index_out_of_range",
       [] { return craftedOps([](Parts& p) { p.w.addOperator(op::kRelu, {42}, {p.output}); }); }, "input tensor index 42 out of range"},
      {"output_index_out_of_range",
       [] { return craftedOps([](Parts& p) { p.w.addOperator(op::kRelu, {p.input}, {77}); }); }, "output tensor index 77 out of range"},
      {"subgraph_output_index_out_of_range",
       [] { return crafted([](Parts& p) { p.w.setInputs({p.input}); p.w.setOutputs({55}); }, false); }, "subgraph output tensor index 55"},
      {"buffer_index_out_of_range",
       [] { return crafted([](Parts& p) { p.w.setTensorBuffer(p.bias, 1000); }); }, "buffer index 1000 out of range"},
      {"buffer_shorter_than_shape",
       [] { return crafted([](Parts& p) { p.bias = p.w.addRawTensor({3}, ElementType::Float32, std::vector<std::uint8_t>(8)); }); },
       "holds 8 bytes but shape [3] needs 12"},
      // Three activations of 2^26 floats: 768 MiB declared by a file of a few hundred bytes.
      {"activations_beyond_the_memory_cap",
       [] { return crafted([](Parts& p) { for (int k = 0; k < 3; ++k) p.w.addTensor({1, 4096, 4096, 4}); }); },
       "model needs too much memory: its constants (0.0 MiB) and activations (768.0 MiB) exceed the 512.0 MiB"},
      {"shape_product_overflows",
       [] { return crafted([](Parts& p) { p.w.addTensor({1 << 20, 1 << 20, 1 << 20}); }); }, "too many elements"},
      {"sparse_tensor", [] { return crafted([](Parts& p) { p.w.markSparse(p.bias); }); }, "sparse tensors are not supported"},
      {"variable_tensor", [] { return crafted([](Parts& p) { p.w.markVariable(p.conv); }); }, "variable tensors are not supported"},
      {"negative_dimension", [] { return crafted([](Parts& p) { p.w.addTensor({1, -4}); }); }, "invalid dimension -4"},
      {"rank_too_large", [] { return crafted([](Parts& p) { p.w.addTensor({1, 1, 1, 1, 1, 1, 1}); }); }, "rank 7"},
      {"missing_options",
       [] { return craftedOps([](Parts& p) {
              // The CONV_2D has no options. The RELU after it still computes the output, so the
              // missing options are the only fault in the model.
              p.w.addOperator(op::kConv2D, {p.input, p.filter, p.bias}, {p.conv}, omitted());
              p.w.addOperator(op::kRelu, {p.conv}, {p.output}); }); },
       "missing Conv2DOptions"},
      {"options_of_wrong_type",
       [] { return craftedOps([](Parts& p) {
              // Options of the pooling kind on a CONV_2D are expected to give the same message as
              // omitted options, so the loader counts options of the wrong kind as missing.
              OperatorOptions o;
              o.kind = OptionsKind::Pool2D;
              p.w.addOperator(op::kConv2D, {p.input, p.filter, p.bias}, {p.conv}, o);
              p.w.addOperator(op::kRelu, {p.conv}, {p.output}); }); },
       "missing Conv2DOptions"},
      {"unknown_operator",
       [] { return craftedOps([](Parts& p) { p.w.addOperator(200, {p.input}, {p.output}); }); }, "unsupported operator code 200"},
      {"unsupported_operator",
       [] { return craftedOps([](Parts& p) { p.w.addOperator(28 /* TANH */, {p.input}, {p.output}); }); }, "unsupported operator TANH"},
      {"custom_operator",
       [] { return craftedOps([](Parts& p) { p.w.addCustomOperator("MyOp", {p.input}, {p.output}); }); }, "unsupported operator CUSTOM (MyOp)"},
      {"control_flow_operator",
       [] { return craftedOps([](Parts& p) { p.w.addOperator(op::kWhile, {p.input}, {p.output}); }); }, "control flow"},
      {"optional_index_where_none_is_optional",
       [] { return craftedOps([](Parts& p) { p.w.addOperator(op::kAdd, {p.input, -1}, {p.output}); }); }, "is not optional"},
      {"tensor_both_input_and_output",
       [] { return craftedOps([](Parts& p) {
              // One ADD both reads and writes p.output.
              p.w.addOperator(op::kAdd, {p.input, p.output}, {p.output}); }); },
       "both input and output"},
      {"tensor_produced_twice",
       [] { return craftedOps([](Parts& p) {
              // t is written by two operators, first the RELU and then the RELU6.
              const int t = p.w.addTensor({1, 4, 4, 2});
              p.w.addOperator(op::kRelu, {p.input}, {t});
              p.w.addOperator(op::kRelu6, {p.input}, {t}); }); },
       "produced twice"},
      {"input_never_produced_or_cycle",
       [] { return craftedOps([](Parts& p) {
              // The first RELU reads p.output, which only the second RELU writes. No order of
              // these two operators has every input ready.
              p.w.addOperator(op::kRelu, {p.output}, {p.conv});
              p.w.addOperator(op::kRelu, {p.conv}, {p.output}); }); },
       "neither constant, a subgraph input nor produced earlier"},
      {"output_never_computed", [] { return craftedOps([](Parts&) {}); }, "never computed"},
      {"zero_stride",
       [] { return craftedOps([](Parts& p) {
              // Only the horizontal stride is zero; every other option keeps its default.
              OperatorOptions o;
              o.strideW = 0;
              p.w.addOperator(op::kConv2D, {p.input, p.filter, p.bias}, {p.conv}, o);
              p.w.addOperator(op::kRelu, {p.conv}, {p.output}); }); },
       "invalid stride 0"},
      {"zero_pool_filter",
       [] { return craftedOps([](Parts& p) {
              // A zero-width pooling window, with the other options left at their defaults.
              OperatorOptions o;
              o.filterW = 0;
              p.w.addOperator(op::kMaxPool2D, {p.input}, {p.output}, o); }); },
       "invalid filter size"},
      // A window of 524312 x 185 taps, mostly padding: XNNPACK would keep a
      // pointer per position (3 GB; found by fuzzing).
      {"pool_window_beyond_limit",
       [] { return craftedOps([](Parts& p) {
              // Each of the 16 outputs of a 4x4 map covers 524312 * 185 = 96,997,720 taps, about
              // 1.55 billion positions in all. That is far above the 16777216 in the expected
              // message, so the loader must refuse the window before any pooling is set up.
              OperatorOptions o;
              o.filterH = 524312;
              o.filterW = 185;
              const int y = p.w.addTensor({1, 4, 4, 2});
              p.w.addOperator(op::kMaxPool2D, {p.input}, {y}, o); }); },
       "window of 524312x185 over 4x4 outputs visits more than 16777216 positions"},
      {"concatenation_axis_out_of_range",
       [] { return craftedOps([](Parts& p) {
              // The input has rank 4, so a non-negative axis must be below 4.
              OperatorOptions o;
              o.axis = 4;
              p.w.addOperator(op::kConcatenation, {p.input}, {p.output}, o); }); },
       "axis 4 out of range"},
      {"mean_axis_out_of_range",
       [] { return craftedOps([](Parts& p) {
              // The first axis, 1, is valid and the second, 9, is not. The expected message names
              // 9, so the loader checks each axis.
              const int axes = p.w.addInt32Constant({2}, {1, 9});
              p.w.addOperator(op::kMean, {p.input, axes}, {p.output}); }); },
       "axis 9 out of range"},
      {"declared_output_shape_wrong",
       [] { return craftedOps([](Parts& p) {
              // The filter gives 3 output channels, but the declared output has 7.
              const int wrong = p.w.addTensor({1, 4, 4, 7});
              p.w.addOperator(op::kConv2D, {p.input, p.filter, p.bias}, {wrong});
              p.w.addOperator(op::kRelu, {p.input}, {p.output}); }); },
       "does not match the computed shape"},
      {"filter_channels_do_not_fit",
       [] { return craftedOps([](Parts& p) {
              // The filter's last dimension is 3, while the input has 2 channels.
              const int f = p.w.addConstant({3, 3, 3, 3}, std::vector<float>(81, 1.0f));
              p.w.addOperator(op::kConv2D, {p.input, f, p.bias}, {p.conv});
              p.w.addOperator(op::kRelu, {p.conv}, {p.output}); }); },
       "does not fit input"},
      {"filter_not_constant",
       [] { return craftedOps([](Parts& p) {
              // The input tensor is passed as the filter, so the filter is a variable tensor, not
              // a constant.
              p.w.addOperator(op::kConv2D, {p.input, p.input, p.bias}, {p.conv});
              p.w.addOperator(op::kRelu, {p.conv}, {p.output}); }); },
       "filter must be a float32 constant"},
      {"reshape_changes_element_count",
       [] { return craftedOps([](Parts& p) {
              // The input [1,4,4,2] holds 1*4*4*2 = 32 elements; the declared [1,33] holds 33.
              const int r = p.w.addTensor({1, 33});
              p.w.addOperator(op::kReshape, {p.input}, {r});
              p.w.addOperator(op::kRelu, {p.input}, {p.output}); }); },
       "does not hold the 32 input elements"},
      {"unsupported_fused_activation",
       [] { return craftedOps([](Parts& p) {
              // Tanh is an activation the loader does not accept fused into CONV_2D.
              OperatorOptions o;
              o.activation = FusedActivation::Tanh;
              p.w.addOperator(op::kConv2D, {p.input, p.filter, p.bias}, {p.conv}, o);
              p.w.addOperator(op::kRelu, {p.conv}, {p.output}); }); },
       "unsupported fused activation"},
      {"abs_with_two_inputs",
       [] { return craftedOps([](Parts& p) {
              // ABS, the first operator written, gets two inputs. The expected message counts it
              // as operator #1.
              const int y = p.w.addTensor({1, 4, 4, 2});
              p.w.addOperator(op::kAbs, {p.input, p.input}, {y});
              p.w.addOperator(op::kRelu, {p.input}, {p.output}); }); },
       "operator #1 (ABS): expected 1 inputs, found 2"},
      {"abs_output_shape_differs",
       [] { return craftedOps([](Parts& p) {
              // [1,4,2,4] holds the same 32 elements as the input, so only the order of the
              // dimensions differs from the computed [1,4,4,2].
              const int y = p.w.addTensor({1, 4, 2, 4});
              p.w.addOperator(op::kAbs, {p.input}, {y});
              p.w.addOperator(op::kRelu, {p.input}, {p.output}); }); },
       "operator #1 (ABS): output shape [1, 4, 2, 4] does not match the computed shape [1, 4, 4, 2]"},
      {"quantized_activation",
       [] { return craftedOps([](Parts& p) {
              // q has uint8 elements. The expected fragment only requires the message to name an
              // input tensor.
              const int q = p.w.addTensor({1, 4, 4, 3}, ElementType::UInt8);
              p.w.addOperator(op::kRelu, {p.conv}, {q});
              p.w.addOperator(op::kConv2D, {p.input, p.filter, p.bias}, {p.conv});
              p.w.addOperator(op::kRelu, {p.conv}, {p.output}); }); },
       "input tensor"},
  };
  return table;
}

// Each row of craftedCases() becomes its own test.
class LoaderRejectsCrafted : public ::testing::TestWithParam<CraftedCase> {};

TEST_P(LoaderRejectsCrafted, WithAClearError) {
  const CraftedCase& c = GetParam();
  // The loader must refuse the bytes, and its message must contain the row's fragment. A fragment
  // found anywhere in the message passes.
  LoadResult r = Interpreter::fromBuffer(c.make());
  ASSERT_FALSE(r);
  EXPECT_NE(r.error.find(c.expectedError), std::string::npos) << "error was: " << r.error;
}

// Tensors naming one file buffer share one copy of its data, and the memory
// cap counts it once: 2,000 tensors over one 4 MiB buffer needed 8 GB when
// each tensor had its own copy.
TEST(LoaderMemory, TensorsSharingABufferShareItsData) {
  // A chain of three ADDs over one shared 1024x1024 constant of 0.5, plus 1,997 more tensors on
  // the same buffer that no operator reads.
  ModelWriter w;
  const int input = w.addTensor({1, 1024, 1024}, ElementType::Float32, "input");
  const int first = w.addConstant({1024, 1024}, std::vector<float>(1024 * 1024, 0.5f), "shared");
  int x = input;
  std::vector<int> sharers{first};
  for (int k = 0; k < 2000; ++k) {
    const int c = w.addTensor({1024, 1024});
    // Points the new tensor at the buffer of the first constant instead of giving it data of its
    // own.
    w.setTensorBuffer(c, w.bufferOf(first));
    sharers.push_back(c);
    if (k < 3) {  // a few of them used
      const int y = w.addTensor({1, 1024, 1024});
      w.addOperator(op::kAdd, {x, c}, {y});
      x = y;
    }
  }
  w.setInputs({input});
  w.setOutputs({x});
  ModelGraph graph;
  std::string error;
  // loadModelGraph is called directly so the loaded tensors can be inspected. The interpreter
  // below only reports whether loading worked.
  ASSERT_TRUE(loadModelGraph(w.finish(), graph, error)) << error;
  // Equal data pointers show one copy. This holds for unread tensors too, such as those from k = 3
  // onwards.
  for (int t : sharers) {
    ASSERT_TRUE(graph.tensors[t].constant);
    EXPECT_EQ(graph.tensors[t].floatData.get(), graph.tensors[first].floatData.get()) << "tensor " << t;
  }
  // finish() is called a second time to get bytes for the interpreter.
  LoadResult loaded = Interpreter::fromBuffer(w.finish());
  ASSERT_TRUE(loaded) << loaded.error;
  std::vector<float> in(1024 * 1024, 1.0f);
  ASSERT_TRUE(loaded.interpreter->setInput(in) && loaded.interpreter->invoke());
  // With an input of 1, the three ADDs give 1 + 0.5 + 0.5 + 0.5 = 2.5 at every element; index
  // 12345 is one sample.
  EXPECT_FLOAT_EQ(loaded.interpreter->outputData(0)[12345], 2.5f);
}

// gtest uses each row's name as its test's name, so the names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Runtime, LoaderRejectsCrafted, ::testing::ValuesIn(craftedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Uses the real face model when test::sharedFile finds it, and otherwise a synthetic classifier,
// so the tests below run either way.
std::vector<std::uint8_t> faceModelOrSmallModel() {
  if (const auto path = test::sharedFile("models/face_detection_back.tflite")) {
    std::ifstream f(*path, std::ios::binary);
    // The default-constructed iterator marks end of stream, so this reads the whole file as raw
    // bytes.
    return {std::istreambuf_iterator<char>(f), {}};
  }
  return mobileNetV2Classifier(32, 5, 0.35f, 3, true);
}

// Covers every prefix, from the empty one to one byte short of the whole model, so each field's
// bounds check is exercised by some cut.
TEST(LoaderRejects, EveryTruncationFailsCleanly) {
  const std::vector<std::uint8_t> whole = validModel();
  for (std::size_t size = 0; size < whole.size(); ++size) {
    // An exact-size copy, so that reading past the end is caught by sanitizers.
    LoadResult r = Interpreter::fromBuffer(std::vector<std::uint8_t>(whole.begin(), whole.begin() + size));
    ASSERT_FALSE(r) << "truncated to " << size << " bytes";
    ASSERT_FALSE(r.error.empty());
  }
}

// The real model may be large, so only four cut points are tried. A fraction of 0.0 gives an empty
// buffer. Only failure is required here; the message is not checked.
TEST(LoaderRejects, TruncatedRealModelFails) {
  const std::vector<std::uint8_t> whole = faceModelOrSmallModel();
  for (double fraction : {0.0, 0.01, 0.5, 0.99}) {
    const auto size = static_cast<std::size_t>(whole.size() * fraction);
    LoadResult r = Interpreter::fromBuffer(std::vector<std::uint8_t>(whole.begin(), whole.begin() + size));
    EXPECT_FALSE(r) << "truncated to " << size << " bytes";
  }
}

TEST(LoaderRejects, BitFlipsNeverCrashAndFailuresAreExplained) {
  const std::vector<std::uint8_t> whole = validModel();
  // A fixed seed gives the same flips on every run, so a failure can be reproduced.
  std::mt19937 rng(99);
  // whole is never empty here, so whole.size() - 1 does not wrap.
  std::uniform_int_distribution<std::size_t> position(0, whole.size() - 1);
  std::uniform_int_distribution<int> bit(0, 7);
  int rejected = 0;
  for (int i = 0; i < 2000; ++i) {
    std::vector<std::uint8_t> bytes = whole;
    // Iteration i flips 1 + i % 3 bits: 1, 2, then 3. Two flips can hit the same bit and cancel,
    // leaving the model unchanged and loadable.
    for (int flips = 0; flips < 1 + i % 3; ++flips) bytes[position(rng)] ^= static_cast<std::uint8_t>(1u << bit(rng));
    LoadResult r = Interpreter::fromBuffer(std::move(bytes));
    if (!r) {
      ++rejected;
      ASSERT_FALSE(r.error.empty());
      continue;
    }
    // A flip that still loads (e.g. in a weight) must still run.
    std::vector<float> input(r.interpreter->input(0).elementCount(), 0.5f);
    ASSERT_TRUE(r.interpreter->setInput(input));
    ASSERT_TRUE(r.interpreter->invoke()) << r.interpreter->error();
  }
  // At least one rejection shows the flips reach bytes that matter. Without it, the loop would
  // pass even if every flip hit a weight.
  EXPECT_GT(rejected, 0);
}

TEST(LoaderRejects, BitFlippedRealModelLoadsOrFailsCleanly) {
  const std::vector<std::uint8_t> whole = faceModelOrSmallModel();
  std::mt19937 rng(7);
  // Flips in the first kilobytes hit the tables; the rest mostly weights.
  std::uniform_int_distribution<std::size_t> head(0, std::min<std::size_t>(whole.size(), 4096) - 1);
  std::uniform_int_distribution<std::size_t> anywhere(0, whole.size() - 1);
  std::uniform_int_distribution<int> bit(0, 7);
  for (int i = 0; i < 30; ++i) {
    std::vector<std::uint8_t> bytes = whole;
    // Odd iterations flip within the head and even ones anywhere, one bit each, 15 of each kind.
    const std::size_t at = i % 2 ? head(rng) : anywhere(rng);
    bytes[at] ^= static_cast<std::uint8_t>(1u << bit(rng));
    LoadResult r = Interpreter::fromBuffer(std::move(bytes));
    if (!r) {
      ASSERT_FALSE(r.error.empty()) << "flip at " << at;
      continue;
    }
    // An input of 0.1 per element, sized from the loaded model's own input.
    std::vector<float> input(r.interpreter->input(0).elementCount(), 0.1f);
    ASSERT_TRUE(r.interpreter->setInput(input));
    ASSERT_TRUE(r.interpreter->invoke()) << "flip at " << at << ": " << r.interpreter->error();
  }
}

// The file does not exist, so fromFile must fail and name the path it tried.
TEST(LoaderRejects, MissingFileNamesThePath) {
  LoadResult r = Interpreter::fromFile("/nonexistent/dir/model.tflite");
  ASSERT_FALSE(r);
  EXPECT_NE(r.error.find("/nonexistent/dir/model.tflite"), std::string::npos);
}

}  // namespace
}  // namespace ekyc_sdk::runtime
