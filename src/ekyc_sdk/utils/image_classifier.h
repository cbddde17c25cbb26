#pragma once
// An image classifier over one interpreter: the RGB image is stretched by
// nearest-neighbour sampling to input 0 ([1, height, width, 3], 32-bit floats
// holding the raw channel values 0..255) and output 0 is returned as floats.
// The face and card classifiers are both of this kind.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "image/rgb_image.h"
#include "runtime/interpreter.h"

namespace ekyc_sdk {

// What a classifier's model must look like for its role: one input
// [1, h, w, 3] of floats (h, w up to 4096) and one output of class scores,
// [classes] or [1, classes], with the number of classes in a range.
struct ClassifierRole {
  const char* name = "classifier";  // "face classifier", "card classifier"
  std::size_t minClasses = 1;
  std::size_t maxClasses = 1 << 16;
};

class ImageClassifier {
public:
  // Adopts the interpreter as is (not owned).
  explicit ImageClassifier(runtime::InterpreterHandle interpreter = {}, ClassifierRole role = {})
      : interpreter_(interpreter.interpreter), role_(role) {}

  // Loads the model file and checks it against the role; a model that does not
  // fit is refused with a reason naming the tensor (logged, and kept in
  // loadError()).
  bool loadModelFile(const std::string& path, const runtime::InterpreterOptions& options = {});
  const std::string& loadError() const { return loadError_; }
  // Why a loaded model does not fit the role; empty when it does.
  static std::string roleMismatch(const runtime::Interpreter& model, const ClassifierRole& role);

  bool hasInterpreter() const { return interpreter_ != nullptr; }
  runtime::InterpreterHandle handle() const { return runtime::InterpreterHandle{interpreter_}; }

  // Nearest-neighbour stretch to inputShape [batch, height, width, channels],
  // channel values as floats, row by row (R, G, B).  Empty for an empty image
  // or an unusable shape.
  static std::vector<float> getProcessedImage(const RgbImage& image, std::span<const int> inputShape);

  // Scores of output 0, or no value without interpreter, for an empty image
  // or when the model cannot be run (logged).
  std::optional<std::vector<float>> predict(const RgbImage& image);

  // Input shape check shared by load and predict.
  static bool usableInputShape(std::span<const int> shape);

private:
  std::unique_ptr<runtime::Interpreter> owned_;
  runtime::Interpreter* interpreter_ = nullptr;
  ClassifierRole role_;
  std::string loadError_;
  std::vector<float> input_;
};

}  // namespace ekyc_sdk
