#include "utils/image_classifier.h"

#include "common/log.h"

namespace ekyc_sdk {

bool ImageClassifier::usableInputShape(std::span<const int> s) {
  // Up to 4096 x 4096: far beyond any classifier, small enough to allocate.
  return s.size() == 4 && s[0] == 1 && s[3] == 3 && s[1] > 0 && s[2] > 0 && s[1] <= 4096 && s[2] <= 4096;
}

bool ImageClassifier::loadModelFile(const std::string& path, const runtime::InterpreterOptions& options) {
  runtime::LoadResult r = runtime::Interpreter::fromFile(path, options);
  if (!r) {
    EKYC_LOG(Warning) << "classifier model " << path << " not loaded: " << r.error;
    return false;
  }
  const auto& in = r.interpreter->inputCount() > 0 ? &r.interpreter->input(0) : nullptr;
  if (!in || in->type != runtime::ElementType::Float32 || !usableInputShape(in->shape) ||
      r.interpreter->outputCount() == 0 || r.interpreter->output(0).elementCount() == 0) {
    EKYC_LOG(Warning) << "classifier model " << path << " refused: input 0 must be [1, h, w, 3] floats and output 0 not empty";
    return false;
  }
  owned_ = std::move(r.interpreter);
  interpreter_ = owned_.get();
  return true;
}

std::vector<float> ImageClassifier::getProcessedImage(const RgbImage& image, std::span<const int> shape) {
  if (!image.valid() || !usableInputShape(shape)) return {};
  const int h = shape[1], w = shape[2];
  std::vector<float> out(static_cast<std::size_t>(w) * h * 3);
  float* o = out.data();
  for (int y = 0; y < h; ++y) {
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
  return std::vector<float>(scores.begin(), scores.end());
}

}  // namespace ekyc_sdk
