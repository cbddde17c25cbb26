#pragma once
// The face-embedding network: two aligned 112 x 112 face crops in, one
// 192-value description of each face out, L2-normalised, so that the cosine
// of two descriptions (their dot product) says how alike the faces are.
// The network always takes a batch of two; its rows do not affect each other,
// so both faces of a comparison share one run.
//
// An embedder owns its interpreter and is used by one thread at a time;
// loading (a few megabytes, checked whole) belongs on a worker thread.
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "image/rgb_image.h"
#include "runtime/interpreter.h"

namespace ekyc_sdk {

using FaceEmbedding = std::array<float, 192>;

class FaceEmbedder {
public:
  // Asset name of the model, relative to the model directory.
  static constexpr const char* kModelAsset = "models/face_embedding_mobilefacenet.tflite";
  static constexpr int kBatch = 2;
  static constexpr int kInputSize = 112;
  static constexpr int kEmbeddingSize = 192;

  FaceEmbedder();
  ~FaceEmbedder();
  FaceEmbedder(FaceEmbedder&&) noexcept;
  FaceEmbedder& operator=(FaceEmbedder&&) noexcept;

  // Loads and checks the model: input [2, 112, 112, 3] float32, one output
  // [2, 192] float32.  On failure the reason is kept in loadError() (and
  // logged) and the embedder stays empty.
  bool loadModelFile(const std::string& path, const runtime::InterpreterOptions& options = {});
  const std::string& loadError() const { return loadError_; }
  bool hasModel() const { return interpreter_ != nullptr; }
  // Why a loaded model does not fit the role; empty when it does.
  static std::string roleMismatch(const runtime::Interpreter& model);

  // RGB, row by row, (p - 127.5) / 128 per channel, appended to `out`.
  static void appendNormalised(const RgbImage& crop, std::vector<float>& out);

  // Descriptions of two 112 x 112 crops, each of unit length; none without
  // model, for crops of another size, or when the run fails (logged).
  std::optional<std::array<FaceEmbedding, 2>> embed(const RgbImage& first, const RgbImage& second);

  // Cosine similarity of two unit-length descriptions, in [-1, 1].
  static double cosine(const FaceEmbedding& a, const FaceEmbedding& b);

private:
  std::unique_ptr<runtime::Interpreter> interpreter_;
  std::string loadError_;
  std::vector<float> input_;  // reused; zeroed after each run
};

}  // namespace ekyc_sdk
