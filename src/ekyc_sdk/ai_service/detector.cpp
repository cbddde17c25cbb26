/*
 * Runs the face detection model on an RGB image. Loading checks the model's tensors with
 * roleMismatch before adopting it. Otherwise the detector borrows an interpreter from a handle.
 * predict() fills the normalized input, invokes the model and copies both outputs into reused
 * double buffers. It decodes them against the shared anchors with util_face::process, applies
 * origNms with the picture size and drops one spurious corner box. Because predict() reuses member
 * buffers, one detector must not run it on two threads at once.
 */
#include "ai_service/detector.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/log.h"
#include "utils/util_face.h"

namespace ekyc_sdk {

const OptionsFace Detector::options{};
const AnchorOption Detector::anchors{};

namespace {

// Hundredths rounded to the nearest integer, halves away from zero.
double hundredths(double v) { return std::round(v * 100.0); }

// The model's known spurious box near the top right corner: xMin 0.89,
// yMin 0.02, width and height 0.09 after rounding to hundredths.
bool isSpuriousBox(const Detection& d) {
  // Rounded hundredths are compared exactly: xMin 0.886 gives 89 and matches, 0.884 gives 88 and
  // does not.
  return hundredths(d.xMin) == 89.0 && hundredths(d.yMin) == 2.0 && hundredths(d.width) == 9.0 &&
         hundredths(d.height) == 9.0;
}

}  // namespace

// Borrows the handle's pointer; owned_ stays empty, so nothing is freed here.
Detector::Detector(runtime::InterpreterHandle interpreter) : interpreter_(interpreter.interpreter) {}
Detector::~Detector() = default;
// Moving a unique_ptr keeps the object's address, so the moved interpreter_ still points at the
// owned interpreter.
Detector::Detector(Detector&&) noexcept = default;
Detector& Detector::operator=(Detector&&) noexcept = default;

bool Detector::loadModel(const std::string& modelDir) {
  std::string path = modelDir;
  // The separator is added only when missing; an empty modelDir leaves the asset path relative.
  if (!path.empty() && path.back() != '/') path += '/';
  return loadModelFile(path + kModelAsset);
}

std::string Detector::roleMismatch(const runtime::Interpreter& m) {
  using runtime::shapeText;
  // The anchors and decoding constants assume this layout.
  const std::vector<int> inputShape{1, anchors.inputSizeHeight, anchors.inputSizeWidth, 3};
  if (m.inputCount() != 1) return "has " + std::to_string(m.inputCount()) + " inputs, needs 1 picture";
  if (m.input(0).shape != inputShape)
    return "input 0 has shape " + shapeText(m.input(0).shape) + ", needs " + shapeText(inputShape);
  if (m.outputCount() != 2) return "has " + std::to_string(m.outputCount()) + " outputs, needs 2 (boxes, scores)";
  // With the 896 boxes of 16 values the header names, output 0 needs 14336 elements.
  const std::size_t boxes = static_cast<std::size_t>(options.numBoxes * options.numCoords);
  const std::size_t scores = static_cast<std::size_t>(options.numBoxes * options.numClasses);
  const std::vector<int>& out0 = m.output(0).shape;
  const std::vector<int>& out1 = m.output(1).shape;
  // Only the element count and last dimension are checked, so [1, 896, 16] and [896, 16] both
  // pass.
  if (m.output(0).elementCount() != boxes || out0.empty() || out0.back() != options.numCoords)
    return "output 0 has shape " + shapeText(out0) + ", needs " + std::to_string(options.numBoxes) + " boxes of " +
           std::to_string(options.numCoords) + " values";
  if (m.output(1).elementCount() != scores)
    return "output 1 has shape " + shapeText(out1) + ", needs " + std::to_string(scores) + " scores";
  return {};
}

bool Detector::loadModelFile(const std::string& filePath) {
  // A failed load leaves owned_ and interpreter_ as they were; only loadError_ changes.
  loadError_.clear();
  runtime::LoadResult result = runtime::Interpreter::fromFile(filePath);
  if (!result) {
    loadError_ = result.error;
  } else if (std::string mismatch = roleMismatch(*result.interpreter); !mismatch.empty()) {
    loadError_ = filePath + ": not a face detection model: " + mismatch;
  } else {
    owned_ = std::move(result.interpreter);
    interpreter_ = owned_.get();
    return true;
  }
  EKYC_LOG(Error) << "face detector: model not loaded: " << loadError_;
  return false;
}

std::vector<float> Detector::getProcessedImage(const RgbImage& image, std::span<const int> inputShape) const {
  std::vector<float> out;
  fillProcessedImage(image, inputShape, out);
  return out;
}

bool Detector::fillProcessedImage(const RgbImage& image, std::span<const int> inputShape, std::vector<float>& out) {
  out.clear();
  // Needs a four-dimensional shape, a non-empty image and at least width times height pixels.
  if (inputShape.size() != 4 || image.empty() ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * image.height)
    return false;
  const int height = inputShape[1], width = inputShape[2], channels = inputShape[3];
  if (height <= 0 || width <= 0 || channels != 3) return false;
  // (v - 127.5) / 127.5 for every byte value, in double then rounded to float:
  // a table lookup gives each pixel the very value computing it would.
  static const std::array<float, 256> normalized = [] {
    std::array<float, 256> t{};
    for (int v = 0; v < 256; ++v) t[v] = static_cast<float>((v - 127.5) / 127.5);
    return t;
  }();
  // Nearest-neighbour source column of each stretched column.
  std::vector<int> columns(static_cast<std::size_t>(width));
  // Stretching 640 columns to 256: x 100 reads column 100 * 640 / 256 = 250; the long long product
  // cannot overflow int.
  for (int x = 0; x < width; ++x)
    columns[x] = std::min(image.width - 1, static_cast<int>(static_cast<long long>(x) * image.width / width));
  // Three interleaved channels: 256 x 256 gives 196608 floats.
  out.resize(static_cast<std::size_t>(height) * width * 3);
  float* p = out.data();
  for (int y = 0; y < height; ++y) {
    // Nearest-neighbour source row of the stretched image.
    const int sy = std::min(image.height - 1, static_cast<int>(static_cast<long long>(y) * image.height / height));
    const std::uint32_t* row = image.pixels.data() + static_cast<std::size_t>(sy) * image.width;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t px = row[columns[x]];
      p[0] = normalized[RgbImage::red(px)];
      p[1] = normalized[RgbImage::green(px)];
      p[2] = normalized[RgbImage::blue(px)];
      p += 3;
    }
  }
  return true;
}

const std::vector<Anchor>& Detector::anchorBoxes() {
  // Generated once from the fixed anchor options and never changed, so every
  // detector and thread can read them.
  static const std::vector<Anchor> boxes = util_face::getAnchors(anchors);
  return boxes;
}

std::optional<std::vector<Detection>> Detector::predict(const RgbImage& image) {
  if (!interpreter_) return std::nullopt;
  runtime::Interpreter& in = *interpreter_;
  const std::vector<Anchor>& anchorList = anchorBoxes();

  const std::vector<int>& shape = in.input(0).shape;
  // Uses the model's own input shape and refills input_ without reallocating once it has grown.
  if (!fillProcessedImage(image, shape, input_)) {
    EKYC_LOG(Warning) << "face detector: image " << image.width << "x" << image.height << " cannot be analysed";
    return std::nullopt;
  }
  if (!in.setInput(input_) || !in.invoke()) {
    EKYC_LOG(Error) << "face detector: inference failed: " << in.error();
    return std::nullopt;
  }
  const std::span<const float> boxes = in.outputData(0);
  const std::span<const float> scores = in.outputData(1);
  // Copies both outputs out of the interpreter before decoding.
  rawBoxes_.assign(boxes.begin(), boxes.end());
  rawScores_.assign(scores.begin(), scores.end());

  std::vector<Detection> detections = util_face::process(options, rawScores_, rawBoxes_, anchorList);
  // NMS is given the picture's pixel size, which the fractional coordinates are relative to.
  detections = util_face::origNms(detections, image.width, image.height);

  dropSpuriousBox(detections);
  return detections;
}

void Detector::dropSpuriousBox(std::vector<Detection>& detections) {
  // Walking backwards removes the last match; std::next(it).base() is the forward iterator of the
  // same element.
  for (auto it = detections.rbegin(); it != detections.rend(); ++it) {
    if (isSpuriousBox(*it)) {
      detections.erase(std::next(it).base());
      return;
    }
  }
}

}  // namespace ekyc_sdk
