// The shared face detection model loads, has the expected tensors and
// operators, and runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "runtime/interpreter.h"
#include "runtime/model_graph.h"
#include "reference_ops.h"
#include <random>

namespace ekyc_sdk::runtime {
namespace {

// The EKYC_SHARED_DIR environment variable, if set, takes precedence over the compile-time
// EKYC_SHARED_DIR default.
std::string sharedDir() {
  if (const char* env = std::getenv("EKYC_SHARED_DIR")) return env;
  return EKYC_SHARED_DIR;
}

std::string faceModelPath() { return sharedDir() + "/models/face_detection_back.tflite"; }

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

TEST(RealFaceModel, LoadsWithExpectedTensorsAndOperators) {
  // Skips rather than fails when the model file is absent.
  if (!std::filesystem::exists(faceModelPath())) GTEST_SKIP() << "face model not found at " << faceModelPath();
  ModelGraph graph;
  std::string error;
  ASSERT_TRUE(loadModelGraph(readFile(faceModelPath()), graph, error)) << error;
  // A std::map sorts entries by name, so the comparison ignores the order of operatorCounts.
  const std::map<std::string, int> counts(graph.operatorCounts.begin(), graph.operatorCounts.end());
  const std::map<std::string, int> expected{{"DEQUANTIZE", 138}, {"CONV_2D", 37}, {"RELU", 33},
                                            {"DEPTHWISE_CONV_2D", 32}, {"ADD", 31}, {"MAX_POOL_2D", 3},
                                            {"PAD", 2}, {"RESHAPE", 4}, {"CONCATENATION", 2}};
  EXPECT_EQ(counts, expected);

  LoadResult loaded = Interpreter::fromFile(faceModelPath());
  ASSERT_TRUE(loaded) << loaded.error;
  Interpreter& in = *loaded.interpreter;
  ASSERT_EQ(in.inputCount(), 1u);
  ASSERT_EQ(in.outputCount(), 2u);
  EXPECT_EQ(in.input(0).shape, (std::vector<int>{1, 256, 256, 3}));
  EXPECT_EQ(in.input(0).type, ElementType::Float32);
  EXPECT_EQ(in.output(0).shape, (std::vector<int>{1, 896, 16}));
  EXPECT_EQ(in.output(1).shape, (std::vector<int>{1, 896, 1}));

  // An all-zero input, checked only for finite outputs.
  std::vector<float> input(in.input(0).elementCount(), 0.0f);
  ASSERT_TRUE(in.setInput(input)) << in.error();
  ASSERT_TRUE(in.invoke()) << in.error();
  for (std::size_t k = 0; k < 2; ++k)
    for (float v : in.outputData(k)) ASSERT_TRUE(std::isfinite(v));
}

TEST(RealFaceModel, MatchesThePlainReferenceOnARandomImage) {
  if (!std::filesystem::exists(faceModelPath())) GTEST_SKIP() << "face model not found at " << faceModelPath();
  // Graph and interpreter share one byte buffer, so only execution can differ.
  const std::vector<std::uint8_t> bytes = readFile(faceModelPath());
  ModelGraph graph;
  std::string error;
  ASSERT_TRUE(loadModelGraph(bytes, graph, error)) << error;
  LoadResult loaded = Interpreter::fromBuffer(bytes);
  ASSERT_TRUE(loaded) << loaded.error;

  std::mt19937 rng(21);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  // The element count is fixed here and matches the 1x256x256x3 input shape asserted in the test
  // above.
  std::vector<float> input(256 * 256 * 3);
  for (float& v : input) v = dist(rng);
  ASSERT_TRUE(loaded.interpreter->setInput(input));
  ASSERT_TRUE(loaded.interpreter->invoke());
  const std::vector<std::vector<double>> expected = reference::run(graph, input);
  // Only the two outputs the face model declares are compared, with a 1e-3 absolute plus 1e-3
  // relative bound.
  for (std::size_t k = 0; k < 2; ++k) {
    const std::span<const float> actual = loaded.interpreter->outputData(k);
    ASSERT_EQ(actual.size(), expected[k].size());
    for (std::size_t i = 0; i < actual.size(); ++i)
      ASSERT_NEAR(actual[i], expected[k][i], 1e-3 + 1e-3 * std::abs(expected[k][i])) << "output " << k << " at " << i;
  }
}

}  // namespace
}  // namespace ekyc_sdk::runtime
