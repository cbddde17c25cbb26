#pragma once
// The colour code of the demo card pictures, shared by the pictures (which
// carry it, tools/demo_cards) and the demo card classifier (which reads it).
//
// Every demo card picture but the empty background carries a square of one
// solid colour in the upper right part of the capture frame.  The demo
// classifier averages the colour of the middle of that square and answers the
// class whose colour is nearest, or invalid_background when no colour is
// within kMarkerTolerance.  So each of the 26 card classes can be produced on
// purpose by showing its picture; anything else the camera sees is most
// likely "background".
#include <array>
#include <cstddef>

namespace ekyc::demo_models {

struct MarkerColour {
  float r, g, b;  // 0..1
};

// Rectangles in fractions of the capture frame (the crop the classifier sees).
struct FrameRect {
  double left, top, width, height;
};

// Where the square is drawn, and the part of it the classifier reads (a whole
// number of cells of its 16 x 16 grid, well inside the square so a few points
// of misalignment do not matter).
inline constexpr FrameRect kMarkerDrawn{0.71, 0.085, 0.21, 0.205};
inline constexpr FrameRect kMarkerRead{0.75, 0.125, 0.125, 0.125};
inline constexpr int kGridCells = 16;

// Largest distance (RGB in 0..1, Euclidean) between a read colour and a class
// colour that still counts as that class.  Class colours lie at least 1/3
// apart, so no colour is within reach of two classes.
inline constexpr float kMarkerTolerance = 0.14f;

// Colour of model class i (1..25); class 0 (background) has none.
MarkerColour markerColour(std::size_t classIndex);
inline constexpr std::size_t kCardClasses = 26;

}  // namespace ekyc::demo_models
