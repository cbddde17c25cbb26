/*
 * Turns two face crops into unit-length 192-value descriptions in a single network run, and
 * compares two descriptions by their dot product. loadModelFile must succeed first: it builds the
 * interpreter and accepts it only when roleMismatch finds nothing wrong with its shapes. embed
 * then checks both crops, packs them as one normalised batch into the reused input_ buffer, runs
 * the model, wipes the buffer and L2-normalises each output row. cosine is then used on the two
 * rows that embed returns.
 */
#include "ai_service/face_embedder.h"

#include <algorithm>
#include <cmath>

#include "common/log.h"
#include "utils/wipe.h"

namespace ekyc_sdk {

FaceEmbedder::FaceEmbedder() = default;
FaceEmbedder::~FaceEmbedder() = default;
FaceEmbedder::FaceEmbedder(FaceEmbedder&&) noexcept = default;
FaceEmbedder& FaceEmbedder::operator=(FaceEmbedder&&) noexcept = default;

// Checks run in order (input count, input shape and type, output count, output shape and type) and
// return at the first failure, so the text names only one problem.
std::string FaceEmbedder::roleMismatch(const runtime::Interpreter& m) {
  using runtime::shapeText;
  const std::vector<int> input{kBatch, kInputSize, kInputSize, 3};
  const std::vector<int> output{kBatch, kEmbeddingSize};
  if (m.inputCount() != 1) return "has " + std::to_string(m.inputCount()) + " inputs, needs 1 batch of faces";
  if (m.input(0).shape != input || m.input(0).type != runtime::ElementType::Float32)
    return "input 0 has shape " + shapeText(m.input(0).shape) + ", needs " + shapeText(input) + " float32";
  if (m.outputCount() != 1) return "has " + std::to_string(m.outputCount()) + " outputs, needs 1 of embeddings";
  if (m.output(0).shape != output || m.output(0).type != runtime::ElementType::Float32)
    return "output 0 has shape " + shapeText(m.output(0).shape) + ", needs " + shapeText(output) + " float32";
  return {};
}

bool FaceEmbedder::loadModelFile(const std::string& path, const runtime::InterpreterOptions& options) {
  loadError_.clear();
  // The old interpreter is dropped before loading, so a failed load leaves the embedder with no
  // model rather than the previous one.
  interpreter_.reset();
  runtime::LoadResult result = runtime::Interpreter::fromFile(path, options);
  if (!result) {
    loadError_ = result.error;
  } else if (std::string mismatch = roleMismatch(*result.interpreter); !mismatch.empty()) {
    loadError_ = path + ": not a face embedding model: " + mismatch;
  } else {
    interpreter_ = std::move(result.interpreter);
    return true;
  }
  EKYC_LOG(Error) << "face embedding: model not loaded: " << loadError_;
  return false;
}

// 127.5 centres the 0..255 range and 128 scales it. A channel value of 255 gives 0.99609 and a
// value of 0 gives -0.99609. Pixels are appended in the order they are stored, three floats each.
void FaceEmbedder::appendNormalised(const RgbImage& crop, std::vector<float>& out) {
  for (std::uint32_t p : crop.pixels) {
    out.push_back((RgbImage::red(p) - 127.5f) / 128.0f);
    out.push_back((RgbImage::green(p) - 127.5f) / 128.0f);
    out.push_back((RgbImage::blue(p) - 127.5f) / 128.0f);
  }
}

std::optional<std::array<FaceEmbedding, 2>> FaceEmbedder::embed(const RgbImage& first, const RgbImage& second) {
  if (!interpreter_) return std::nullopt;
  for (const RgbImage* crop : {&first, &second})
    if (!crop->valid() || crop->width != kInputSize || crop->height != kInputSize) {
      EKYC_LOG(Warning) << "face embedding: crop of " << crop->width << "x" << crop->height << " cannot be used";
      return std::nullopt;
    }
  // The first crop fills batch row 0 and the second fills row 1, which is why the output rows come
  // back in the same order.
  input_.clear();
  // 2 × 112 × 112 × 3 = 75264 floats, so the buffer does not grow while it is filled.
  input_.reserve(static_cast<std::size_t>(kBatch) * kInputSize * kInputSize * 3);
  appendNormalised(first, input_);
  appendNormalised(second, input_);
  const bool ran = interpreter_->setInput(input_) && interpreter_->invoke();
  // The crops are faces: nothing of them stays in this buffer.
  wipeMemory(input_.data(), input_.size() * sizeof(float));
  // The buffer has already been wiped at this point, whether or not the run succeeded.
  if (!ran) {
    EKYC_LOG(Error) << "face embedding: inference failed: " << interpreter_->error();
    return std::nullopt;
  }
  const std::span<const float> out = interpreter_->outputData(0);
  std::array<FaceEmbedding, 2> result{};
  for (int row = 0; row < kBatch; ++row) {
    double norm = 0.0;
    // Row r takes output values r*192 to r*192+191, summed in double to limit rounding error.
    for (int k = 0; k < kEmbeddingSize; ++k) norm += static_cast<double>(out[row * kEmbeddingSize + k]) * out[row * kEmbeddingSize + k];
    norm = std::sqrt(norm);
    // Written as !(norm > 0) so that a NaN norm is refused along with zero. A zero vector cannot
    // be scaled to unit length.
    if (!(norm > 0.0) || !std::isfinite(norm)) {
      EKYC_LOG(Error) << "face embedding: the network gave no usable description";
      return std::nullopt;
    }
    for (int k = 0; k < kEmbeddingSize; ++k) result[row][k] = static_cast<float>(out[row * kEmbeddingSize + k] / norm);
  }
  return result;
}

double FaceEmbedder::cosine(const FaceEmbedding& a, const FaceEmbedding& b) {
  double dot = 0.0;
  for (std::size_t k = 0; k < a.size(); ++k) dot += static_cast<double>(a[k]) * b[k];
  // Rounding can push the dot product of two unit vectors slightly past ±1, so it is clamped to
  // the range that a cosine can take.
  return std::clamp(dot, -1.0, 1.0);
}

}  // namespace ekyc_sdk
