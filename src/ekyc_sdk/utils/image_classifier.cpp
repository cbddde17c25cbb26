/*
 * Loads a classifier model, checks that it fits a role, and runs it on RGB images. loadModelFile
 * gets an interpreter, and roleMismatch tests it; only a fitting model is kept in owned_ and
 * interpreter_. predict stretches the image to input 0's shape with getProcessedImage, runs the
 * model and copies out output 0.
 */
#include "utils/image_classifier.h"

#include "common/log.h"

namespace ekyc_sdk {

// Only batch 1 with 3 channels passes: [1, 224, 224, 3] does, [1, 224, 224, 4] does not.
bool ImageClassifier::usableInputShape(std::span<const int> s) {
  // Up to 4096 x 4096: far beyond any classifier, small enough to allocate.
  return s.size() == 4 && s[0] == 1 && s[3] == 3 && s[1] > 0 && s[2] > 0 && s[1] <= 4096 && s[2] <= 4096;
}

std::string ImageClassifier::roleMismatch(const runtime::Interpreter& m, const ClassifierRole& role) {
  using runtime::shapeText;
  // Input checks come before output checks, so the reason names the first tensor that fails.
  if (m.inputCount() != 1) return "has " + std::to_string(m.inputCount()) + " inputs, needs 1 picture";
  const runtime::TensorInfo& in = m.input(0);
  if (in.type != runtime::ElementType::Float32 || !usableInputShape(in.shape))
    return "input 0 has shape " + shapeText(in.shape) + ", needs a picture [1, h, w, 3] of floats (h, w up to 4096)";
  if (m.outputCount() != 1) return "has " + std::to_string(m.outputCount()) + " outputs, needs 1 of class scores";
  const std::vector<int>& out = m.output(0).shape;
  // A score row is [n] or [1, n]: [1, 2] gives 2 scores, while [2, 1] is refused although it also
  // holds 2 values.
  const bool row = out.size() == 1 || (out.size() == 2 && out[0] == 1);
  const std::size_t classes = m.output(0).elementCount();
  if (!row || classes < role.minClasses || classes > role.maxClasses) {
    // Equal bounds name an exact count, as in "needs 2 class scores"; otherwise only the lower
    // bound is named.
    const std::string needed = role.minClasses == role.maxClasses
                                   ? std::to_string(role.minClasses)
                                   : "at least " + std::to_string(role.minClasses);
    return "output 0 has shape " + shapeText(out) + ", needs " + needed + " class scores";
  }
  return {};
}

bool ImageClassifier::loadModelFile(const std::string& path, const runtime::InterpreterOptions& options) {
  // Cleared first so that a successful load leaves no earlier reason behind.
  loadError_.clear();
  runtime::LoadResult r = runtime::Interpreter::fromFile(path, options);
  if (!r) {
    loadError_ = r.error;
  } else if (std::string mismatch = roleMismatch(*r.interpreter, role_); !mismatch.empty()) {
    loadError_ = path + ": not a " + role_.name + ": " + mismatch;
  } else {
    // Reached only on success, so a failed load keeps whatever model was held before.
    owned_ = std::move(r.interpreter);
    interpreter_ = owned_.get();
    return true;
  }
  EKYC_LOG(Warning) << role_.name << " model not loaded: " << loadError_;
  return false;
}

std::vector<float> ImageClassifier::getProcessedImage(const RgbImage& image, std::span<const int> shape) {
  if (!image.valid() || !usableInputShape(shape)) return {};
  const int h = shape[1], w = shape[2];
  std::vector<float> out(static_cast<std::size_t>(w) * h * 3);
  float* o = out.data();
  for (int y = 0; y < h; ++y) {
    // Integer scaling picks the source row: height 480 into h 240 gives sy = 2y. The 64-bit
    // product cannot overflow, and y < h keeps sy below image.height.
    const int sy = static_cast<int>(static_cast<std::int64_t>(y) * image.height / h);
    const std::uint32_t* row = image.pixels.data() + static_cast<std::size_t>(sy) * image.width;
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = row[static_cast<std::int64_t>(x) * image.width / w];
      *o++ = static_cast<float>(RgbImage::red(p));
      *o++ = static_cast<float>(RgbImage::green(p));
      *o++ = static_cast<float>(RgbImage::blue(p));
    }
  }
  return out;
}

std::optional<std::vector<float>> ImageClassifier::predict(const RgbImage& image) {
  if (!interpreter_ || !image.valid()) return std::nullopt;
  if (interpreter_->inputCount() == 0 || interpreter_->outputCount() == 0) return std::nullopt;
  // The shape is read from the model on every call, so the image is fitted to whatever input 0
  // declares.
  input_ = getProcessedImage(image, interpreter_->input(0).shape);
  if (input_.empty()) {
    EKYC_LOG(Warning) << "classifier: unusable input shape";
    return std::nullopt;
  }
  if (!interpreter_->setInput(input_) || !interpreter_->invoke()) {
    EKYC_LOG(Warning) << "classifier run failed: " << interpreter_->error();
    return std::nullopt;
  }
  std::span<const float> scores = interpreter_->outputData(0);
  // The scores are copied, so the result does not depend on the interpreter's output buffer.
  return std::vector<float>(scores.begin(), scores.end());
}

}  // namespace ekyc_sdk
