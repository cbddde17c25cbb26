#pragma once
// The face detector: runs the face detection model on an RGB image and turns
// its 896 candidate boxes into a short list of detections (box and six key
// points in fractions of the image), best first.
//
// Loading is synchronous: the owner (the face engine's front object) calls
// loadModel() once, on whatever thread it chooses, before handing the
// interpreter to the detection worker through handle().  A detector built
// around a handle does not own the interpreter and loads nothing.  A failed
// load leaves the detector without interpreter (logged); predict() then
// returns no result.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ai_service/models/anchor.h"
#include "ai_service/models/anchor_option.h"
#include "ai_service/models/detection.h"
#include "ai_service/models/options_face.h"
#include "image/rgb_image.h"
#include "runtime/interpreter.h"

namespace ekyc_sdk {

class Detector {
public:
  // Asset name of the model, relative to the model directory.
  static constexpr const char* kModelAsset = "models/face_detection_back.tflite";

  static const OptionsFace options;
  static const AnchorOption anchors;

  // Adopts the given interpreter as is (not owned); without one the detector
  // stays empty until loadModel() succeeds.
  explicit Detector(runtime::InterpreterHandle interpreter = {});
  ~Detector();
  Detector(Detector&&) noexcept;
  Detector& operator=(Detector&&) noexcept;
  Detector(const Detector&) = delete;
  Detector& operator=(const Detector&) = delete;

  // Loads kModelAsset from modelDir with default options.  On failure the
  // error is logged, the interpreter stays absent and false is returned.
  bool loadModel(const std::string& modelDir);
  // Same, from an explicit file path.  A model whose tensors do not fit the
  // face detection layout (input [1, 256, 256, 3]; outputs 896 boxes of 16
  // values and 896 scores) is refused, the mismatch named in loadError().
  bool loadModelFile(const std::string& filePath);
  const std::string& loadError() const { return loadError_; }
  // Why a loaded model does not fit the face detection layout; empty when it does.
  static std::string roleMismatch(const runtime::Interpreter& model);

  bool hasInterpreter() const { return interpreter_ != nullptr; }
  // Handle to give to a worker; empty when no interpreter is loaded.
  runtime::InterpreterHandle handle() const { return runtime::InterpreterHandle{interpreter_}; }

  // Nearest-neighbour stretch to inputShape [batch, height, width, channels],
  // then (v - 127.5) / 127.5 per channel, as floats row by row (R, G, B).
  std::vector<float> getProcessedImage(const RgbImage& image, std::span<const int> inputShape) const;

  // Detections best first, or std::nullopt without interpreter or when the
  // model cannot be run on this image.
  std::optional<std::vector<Detection>> predict(const RgbImage& image);

  // Removes the last detection that rounds (hundredths, halves away from
  // zero) to xMin 0.89, yMin 0.02, width 0.09, height 0.09: a box the model
  // reports in that corner without a face.  At most one is removed.
  static void dropSpuriousBox(std::vector<Detection>& detections);

private:
  std::unique_ptr<runtime::Interpreter> owned_;
  runtime::Interpreter* interpreter_ = nullptr;
  std::string loadError_;
  // The anchors of the fixed anchor options, shared by all detectors.
  static const std::vector<Anchor>& anchorBoxes();
  // getProcessedImage() into out, reusing its memory; false (out empty) when
  // the image or the shape cannot be used.
  static bool fillProcessedImage(const RgbImage& image, std::span<const int> inputShape, std::vector<float>& out);

  std::vector<float> input_;       // reused input buffer
  std::vector<double> rawBoxes_;   // reused output copies in double precision
  std::vector<double> rawScores_;
};

}  // namespace ekyc_sdk
