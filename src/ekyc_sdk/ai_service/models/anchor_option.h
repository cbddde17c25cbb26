/*
 * Sets the defaults that the face detector uses to lay anchors over a 256 × 256 input: four
 * layers, scales from 0.1484375 to 0.75, centres offset by half a cell, and one aspect ratio.
 */
#pragma once
// Options of the anchor generation of the face detector.
#include <vector>

namespace ekyc_sdk {

struct AnchorOption {
  int inputSizeWidth = 256;
  int inputSizeHeight = 256;
  double minScale = 0.1484375;
  double maxScale = 0.75;
  double anchorOffsetX = 0.5;
  double anchorOffsetY = 0.5;
  int numLayers = 4;
  std::vector<int> featureMapWidth;
  std::vector<int> featureMapHeight;
  // One stride per layer. A stride of 16 on a 256-pixel side gives 16 cells, and a stride of 32
  // gives 8.
  std::vector<int> strides{16, 32, 32, 32};
  std::vector<double> aspectRatios{1.0};
  bool reduceBoxesInLowestLayer = false;
  double interpolatedScaleAspectRatio = 1.0;
  bool fixedAnchorSize = true;

  // Counts the entries in featureMapHeight, which is 0 while that vector is left at its default.
  int featureMapHeightSize() const { return static_cast<int>(featureMapHeight.size()); }
};

}  // namespace ekyc_sdk
