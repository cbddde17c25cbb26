#pragma once
// The demo card classifier: a small model with the card classifier's tensors
// (input [1, 224, 224, 3] float32 holding 0..255, output [1, 26] float32
// scores) that reads the colour code of the demo card pictures (see
// demo_card_markers.h).  It stands in for the bank's model, which is not
// shipped; it recognises nothing but the demo pictures.
#include <cstdint>
#include <vector>

namespace ekyc::demo {

inline constexpr int kCardInputSize = 224;

std::vector<std::uint8_t> demoCardClassifier();

}  // namespace ekyc::demo
