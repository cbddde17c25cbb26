#pragma once
// Demo classifier models for the demo, the shots and the UI tests.  The bank's
// own classifiers are not shipped; these have the same tensor contracts and
// give verdicts that follow plain visible features of the team's pictures, so
// that every verdict can be produced on purpose.  They are written with the
// model writer at build time (ekyc-demo-models) and are used only for a model
// whose real file is absent.
#include <cstdint>
#include <string>
#include <vector>

namespace ekyc::demo_models {

// File names inside the demo model folder ("<dir>/models/<name>").
inline constexpr const char* kFaceClassifierFile = "models/demo_face_classifier.tflite";
inline constexpr const char* kCardClassifierFile = "models/demo_card_classifier.tflite";

// The face classifier's input side and class count (input [1, 224, 224, 3]
// float32 holding raw 0..255 channel values; output [1, 5] scores: bare face,
// hand, mask, sunglasses, cover).
inline constexpr int kFaceInputSize = 224;
inline constexpr int kFaceClasses = 5;

// Marker colours the face classifier reacts to: a drawn accessory in one of
// these colours covering about 1 % of the capture frame or more wins over the
// bare face.  Natural skin, hair, clothes and backgrounds stay below the
// thresholds.
struct Rgb {
  int r, g, b;
};
inline constexpr Rgb kHandColour{255, 214, 0};        // a yellow glove
inline constexpr Rgb kMaskColour{0, 96, 255};         // a blue mask
inline constexpr Rgb kSunglassesColour{214, 0, 214};  // magenta lenses
inline constexpr Rgb kCoverColour{0, 200, 60};        // a green sheet

// The face classifier: a 1x1 convolution with RELU turns each pixel into four
// marker strengths (yellow, blue, magenta, green above their thresholds), MEAN
// averages them over the picture, FULLY_CONNECTED weighs them against a
// constant for the bare face, SOFTMAX gives the five scores.
std::vector<std::uint8_t> faceClassifier();

// The card classifier's input side (input [1, 224, 224, 3] float32 holding
// raw 0..255 channel values; output [1, 26] scores in the card model's class
// order).
inline constexpr int kCardInputSize = 224;

// The card classifier reads the colour code of the demo card pictures (see
// demo_card_markers.h): AVERAGE_POOL_2D to a 16 x 16 grid, RESHAPE, a
// FULLY_CONNECTED that averages the cells of the marker square into one
// colour m in 0..1, MUL m*m, CONCATENATION [m, m*m], a FULLY_CONNECTED giving
// -k |m - c_i|^2 for the colour c_i of each class (a constant for
// "background"), SOFTMAX.  The nearest class colour within the tolerance
// wins; anything else is "background".
std::vector<std::uint8_t> cardClassifier();

// Writes every demo model under dir ("<dir>/models/...").  False with a
// message when a file cannot be written.
bool writeAll(const std::string& dir, std::string* error);

}  // namespace ekyc::demo_models
