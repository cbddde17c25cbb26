// The shared face detection and face embedding models load, have the
// expected tensors and operators, and run like the plain references.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "ai_service/detector.h"
#include "image/jpeg.h"
#include "runtime/interpreter.h"
#include "runtime/model_graph.h"
#include "testing/reference_executor.h"
#include "testing/test_support.h"

namespace ekyc_sdk::runtime {
namespace {

// Paths relative to the shared directory; each test passes one to EKYC_REQUIRE_SHARED along with a
// variable name it then uses as a filesystem path.
constexpr const char* kFaceModel = "models/face_detection_back.tflite";
constexpr const char* kEmbeddingModel = "models/face_embedding_mobilefacenet.tflite";

// Reads the whole file as raw bytes; if the open fails the stream iterator is already at end, so
// the result is empty.
std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

TEST(RealFaceModel, LoadsWithExpectedTensorsAndOperators) {
  EKYC_REQUIRE_SHARED(faceModelPath, kFaceModel);
  ModelGraph graph;
  std::string error;
  ASSERT_TRUE(loadModelGraph(readFile(faceModelPath), graph, error)) << error;
  // Copying into a std::map sorts by operator name, so the check does not depend on the order in
  // which operatorCounts yields entries.
  const std::map<std::string, int> counts(graph.operatorCounts.begin(), graph.operatorCounts.end());
  const std::map<std::string, int> expected{{"DEQUANTIZE", 138}, {"CONV_2D", 37}, {"RELU", 33},
                                            {"DEPTHWISE_CONV_2D", 32}, {"ADD", 31}, {"MAX_POOL_2D", 3},
                                            {"PAD", 2}, {"RESHAPE", 4}, {"CONCATENATION", 2}};
  EXPECT_EQ(counts, expected);

  // A second, separate load through the interpreter, whose tensor metadata is checked next.
  LoadResult loaded = Interpreter::fromFile(faceModelPath.string());
  ASSERT_TRUE(loaded) << loaded.error;
  Interpreter& in = *loaded.interpreter;
  ASSERT_EQ(in.inputCount(), 1u);
  ASSERT_EQ(in.outputCount(), 2u);
  EXPECT_EQ(in.input(0).shape, (std::vector<int>{1, 256, 256, 3}));
  EXPECT_EQ(in.input(0).type, ElementType::Float32);
  EXPECT_EQ(in.output(0).shape, (std::vector<int>{1, 896, 16}));
  EXPECT_EQ(in.output(1).shape, (std::vector<int>{1, 896, 1}));

  // An all-zero input; only finiteness is checked here, while exact values are checked by the
  // tests below.
  std::vector<float> input(in.input(0).elementCount(), 0.0f);
  ASSERT_TRUE(in.setInput(input)) << in.error();
  ASSERT_TRUE(in.invoke()) << in.error();
  for (std::size_t k = 0; k < 2; ++k)
    for (float v : in.outputData(k)) ASSERT_TRUE(std::isfinite(v));
}

// The runtime against the plain references on a random input in [-1, 1]
// (for the embedding model: two random faces), every output.
class RealModelMatchesReference : public ::testing::TestWithParam<std::pair<const char*, std::uint32_t>> {};

TEST_P(RealModelMatchesReference, OnARandomInput) {
  EKYC_REQUIRE_SHARED(modelPath, GetParam().first);
  // Both the graph and the interpreter are built from the same bytes, so any difference comes from
  // execution and not from which file was read.
  const std::vector<std::uint8_t> bytes = readFile(modelPath);
  ModelGraph graph;
  std::string error;
  ASSERT_TRUE(loadModelGraph(bytes, graph, error)) << error;
  LoadResult loaded = Interpreter::fromBuffer(bytes);
  ASSERT_TRUE(loaded) << loaded.error;

  // The seed comes from the parameter, so each model sees the same input on every run.
  std::mt19937 rng(GetParam().second);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  // Sized from input 0's shape, so for the embedding model this holds two faces.
  std::vector<float> input(loaded.interpreter->input(0).elementCount());
  for (float& v : input) v = dist(rng);
  ASSERT_TRUE(loaded.interpreter->setInput(input));
  ASSERT_TRUE(loaded.interpreter->invoke()) << loaded.interpreter->error();
  const reference::Run ref = reference::run(graph, input);
  ASSERT_EQ(ref.error, "");
  const std::vector<std::vector<double>>& expected = ref.outputs;
  ASSERT_EQ(expected.size(), loaded.interpreter->outputCount());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const std::span<const float> actual = loaded.interpreter->outputData(k);
    ASSERT_EQ(actual.size(), expected[k].size());
    for (std::size_t i = 0; i < actual.size(); ++i)
      ASSERT_NEAR(actual[i], expected[k][i], 1e-3 + 1e-3 * std::abs(expected[k][i])) << "output " << k << " at " << i;
  }
}

// The name generator goes by position, so index 0 must stay the face model entry.
INSTANTIATE_TEST_SUITE_P(SharedModels, RealModelMatchesReference,
                         ::testing::Values(std::pair{kFaceModel, 21u}, std::pair{kEmbeddingModel, 24u}),
                         [](const auto& info) { return info.index == 0 ? "face_detection" : "face_embedding"; });

// Outputs of the face model on the shared portrait, pinned: a fault in any
// operator (or in the loader feeding both the runtime and the reference)
// moves them.  Output 1 holds one logit per anchor, output 0 sixteen box
// values per anchor.
TEST(RealFaceModel, PinnedOutputsOnThePortrait) {
  EKYC_REQUIRE_SHARED(faceModelPath, kFaceModel);
  EKYC_REQUIRE_SHARED(portraitPath, "photos/portrait.jpg");
  const std::optional<RgbImage> portrait = jpeg::decode(readFile(portraitPath));
  ASSERT_TRUE(portrait.has_value());
  LoadResult loaded = Interpreter::fromFile(faceModelPath.string());
  ASSERT_TRUE(loaded) << loaded.error;
  Interpreter& in = *loaded.interpreter;
  // The detector's own preprocessing resizes the portrait to the model's input shape; an empty
  // result fails the test before anything runs.
  const std::vector<float> input = Detector().getProcessedImage(*portrait, in.input(0).shape);
  ASSERT_FALSE(input.empty());
  ASSERT_TRUE(in.setInput(input) && in.invoke()) << in.error();
  const std::span<const float> boxes = in.outputData(0), scores = in.outputData(1);
  // The anchor with the highest score logit, as an offset from the first score.
  const auto best = std::max_element(scores.begin(), scores.end()) - scores.begin();
  EXPECT_EQ(best, 728) << "the anchor of the face";
  const struct {
    std::size_t anchor;
    float score;
    std::vector<float> box;  // the anchor's first box values: centre x, centre y, width, height, key points
  } pinned[] = {
      {728, 2.21502f, {-13.2724f, -15.5229f, 114.739f, 114.737f, -37.2044f, -41.3452f, 7.3688f, -42.4071f, -14.4607f,
                       -12.6554f, -13.4994f, 11.8737f, -58.9453f, -31.7548f, 31.648f, -33.3084f}},
      {0, -18.5003f, {-1.45826f, -6.59132f, 54.2024f, 54.2033f}},
      {300, -144.252f, {8.8662f, -5.13992f, 21.1202f, 21.0851f}},
      {895, -15.8929f, {3.50242f, -4.29232f, 57.645f, 56.5824f}},
  };
  // The allowed error is 2e-3 plus 1e-4 of the pinned value, e.g. about 0.0164 for the score
  // -144.252.
  const auto near = [](float actual, float expected) { return std::abs(actual - expected) <= 2e-3f + 1e-4f * std::abs(expected); };
  for (const auto& p : pinned) {
    SCOPED_TRACE("anchor " + std::to_string(p.anchor));
    EXPECT_TRUE(near(scores[p.anchor], p.score)) << scores[p.anchor] << " vs " << p.score;
    // Box values are stored sixteen per anchor, so anchor 728 starts at offset 11648.
    for (std::size_t k = 0; k < p.box.size(); ++k)
      EXPECT_TRUE(near(boxes[p.anchor * 16 + k], p.box[k])) << "box value " << k << ": " << boxes[p.anchor * 16 + k]
                                                            << " vs " << p.box[k];
  }
}

// The embedding network: a batch of two faces, PReLU spelt as RELU, ABS, SUB
// and MUL, stride-2 layers with SAME padding, a closing RESHAPE.
TEST(RealEmbeddingModel, LoadsWithExpectedTensorsAndOperators) {
  EKYC_REQUIRE_SHARED(modelPath, kEmbeddingModel);
  ModelGraph graph;
  std::string error;
  ASSERT_TRUE(loadModelGraph(readFile(modelPath), graph, error)) << error;
  const std::map<std::string, int> counts(graph.operatorCounts.begin(), graph.operatorCounts.end());
  const std::map<std::string, int> expected{{"ADD", 45}, {"CONV_2D", 35}, {"DEPTHWISE_CONV_2D", 17}, {"MUL", 33},
                                            {"RELU", 33}, {"ABS", 33},    {"SUB", 33},               {"RESHAPE", 1}};
  EXPECT_EQ(counts, expected);
  LoadResult loaded = Interpreter::fromFile(modelPath.string());
  ASSERT_TRUE(loaded) << loaded.error;
  EXPECT_EQ(loaded.interpreter->input(0).shape, (std::vector<int>{2, 112, 112, 3}));
  EXPECT_EQ(loaded.interpreter->output(0).name, "embeddings");
  EXPECT_EQ(loaded.interpreter->output(0).shape, (std::vector<int>{2, 192}));
}

// The two faces of a batch do not affect each other: a face gives the same
// description beside any other face and in either row.
TEST(RealEmbeddingModel, RowsOfTheBatchAreIndependent) {
  EKYC_REQUIRE_SHARED(modelPath, kEmbeddingModel);
  LoadResult loaded = Interpreter::fromFile(modelPath.string());
  ASSERT_TRUE(loaded) << loaded.error;
  Interpreter& in = *loaded.interpreter;
  // One face is 112*112*3 = 37632 floats, one row of the two-row batch.
  const std::size_t face = 112 * 112 * 3;
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  std::vector<float> a(face), b(face), c(face);
  for (auto* v : {&a, &b, &c})
    for (float& x : *v) x = dist(rng);
  // Concatenates two faces into one batch, runs it, and splits the 384 outputs into the two
  // 192-value rows.
  const auto run = [&](const std::vector<float>& first, const std::vector<float>& second) {
    std::vector<float> batch(first);
    batch.insert(batch.end(), second.begin(), second.end());
    EXPECT_TRUE(in.setInput(batch) && in.invoke()) << in.error();
    const std::span<const float> out = in.outputData(0);
    return std::pair{std::vector<float>(out.begin(), out.begin() + 192), std::vector<float>(out.begin() + 192, out.end())};
  };
  const auto [ab0, ab1] = run(a, b);
  const auto [ac0, ac1] = run(a, c);
  const auto [ba0, ba1] = run(b, a);
  for (std::size_t k = 0; k < 192; ++k) {
    // The 1e-5 bound is much tighter than the reference tolerance, because the same runtime
    // computes both sides.
    ASSERT_NEAR(ab0[k], ac0[k], 1e-5) << "a beside b and beside c, at " << k;
    ASSERT_NEAR(ab0[k], ba1[k], 1e-5) << "a in either row, at " << k;
    ASSERT_NEAR(ab1[k], ba0[k], 1e-5) << "b in either row, at " << k;
  }
  // Checks that the two faces give different rows, so that the equalities above cannot pass merely
  // because the output ignores its input.
  EXPECT_NE(ab0, ab1);
}

}  // namespace
}  // namespace ekyc_sdk::runtime
