#include "demo_models.h"

#include <filesystem>
#include <fstream>

#include "testing/model_writer.h"

namespace ekyc::demo_models {

using namespace ekyc_sdk::runtime;

std::vector<std::uint8_t> faceClassifier() {
  ModelWriter w;
  const int n = kFaceInputSize;
  const int input = w.addTensor({1, n, n, 3}, ElementType::Float32, "image");
  // Marker strengths per pixel, each relu(a*r + b*g + c*b + d), in the order
  // of the classes they stand for: hand (yellow), mask (blue), sunglasses
  // (magenta), cover (green).
  const int filter = w.addConstant({4, 1, 1, 3},
                                   {
                                       0.5f, 0.5f, -1.0f,   // yellow: red and green high, blue low
                                       -0.5f, -0.5f, 1.0f,  // blue
                                       0.5f, -1.0f, 0.5f,   // magenta: red and blue high, green low
                                       -0.5f, 1.0f, -0.5f,  // green
                                   },
                                   "marker_filter");
  const int thresholds = w.addConstant({4}, {-140.0f, -100.0f, -130.0f, -100.0f}, "marker_thresholds");
  const int markers = w.addTensor({1, n, n, 4}, ElementType::Float32, "markers");
  OperatorOptions conv;
  conv.kind = OptionsKind::Conv2D;
  conv.padding = Padding::Valid;
  conv.activation = FusedActivation::Relu;
  w.addOperator(op::kConv2D, {input, filter, thresholds}, {markers}, conv);

  const int axes = w.addInt32Constant({2}, {1, 2}, "axes");
  const int mean = w.addTensor({1, 4}, ElementType::Float32, "marker_means");
  w.addOperator(op::kMean, {markers, axes}, {mean});

  // A marker filling 1 % of the picture at full strength (about 100) gives a
  // mean of 1, which weighs 4 against the bare face's constant 4.
  constexpr float k = 4.0f;
  const int weights = w.addConstant({kFaceClasses, 4},
                                    {
                                        0, 0, 0, 0,  // bare face: the constant alone
                                        k, 0, 0, 0,  // hand
                                        0, k, 0, 0,  // mask
                                        0, 0, k, 0,  // sunglasses
                                        0, 0, 0, k,  // cover
                                    },
                                    "class_weights");
  const int bias = w.addConstant({kFaceClasses}, {4.0f, 0, 0, 0, 0}, "class_bias");
  const int logits = w.addTensor({1, kFaceClasses}, ElementType::Float32, "logits");
  w.addOperator(op::kFullyConnected, {mean, weights, bias}, {logits});
  const int scores = w.addTensor({1, kFaceClasses}, ElementType::Float32, "scores");
  w.addOperator(op::kSoftmax, {logits}, {scores});
  w.setInputs({input});
  w.setOutputs({scores});
  return w.finish();
}

namespace {

// Writes beside the target and renames, so a reader never sees half a model.
bool write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  const std::filesystem::path temporary = path.string() + ".part";
  {
    std::ofstream f(temporary, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f.flush()) {
      if (error) *error = "cannot write " + temporary.string();
      return false;
    }
  }
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    if (error) *error = "cannot rename " + temporary.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

bool writeAll(const std::string& dir, std::string* error) {
  return write(std::filesystem::path(dir) / kFaceClassifierFile, faceClassifier(), error);
}

}  // namespace ekyc::demo_models
