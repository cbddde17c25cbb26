#include "demo_card_markers.h"

#include <algorithm>
#include <vector>

namespace ekyc::demo_models {
namespace {

// Strongly saturated colours of the 4-level grid {0, 1/3, 2/3, 1} per
// channel (spread of at least 2/3 between the strongest and the weakest
// channel), which desks, skin, paper and dark frames are far from; the 25
// first in a fixed order.
std::vector<MarkerColour> table() {
  std::vector<MarkerColour> colours;
  for (int spread = 3; spread >= 2; --spread)
    for (int r = 0; r < 4; ++r)
      for (int g = 0; g < 4; ++g)
        for (int b = 0; b < 4; ++b)
          if (std::max({r, g, b}) - std::min({r, g, b}) == spread)
            colours.push_back({float(r) / 3.0f, float(g) / 3.0f, float(b) / 3.0f});
  colours.resize(kCardClasses - 1);
  return colours;
}

}  // namespace

MarkerColour markerColour(std::size_t classIndex) {
  static const std::vector<MarkerColour> colours = table();
  if (classIndex == 0 || classIndex >= kCardClasses) return {0.5f, 0.5f, 0.5f};
  return colours[classIndex - 1];
}

}  // namespace ekyc::demo_models
