#pragma once
// Decoding options of the face detector's raw outputs (896 boxes of 16 values
// and one logit each).  One instance exists, Detector::options.
namespace ekyc_sdk {

struct OptionsFace {
  int numClasses = 1;
  int numBoxes = 896;
  int numCoords = 16;
  int keypointCoordOffset = 4;
  double scoreClippingThreshold = 100.0;
  double minScoreThreshold = 0.8;
  int numKeypoints = 6;
  int numValuesPerKeypoint = 2;
  int boxCoordOffset = 0;
  double xScale = 256.0;
  double yScale = 256.0;
  double wScale = 256.0;
  double hScale = 256.0;
  bool applyExponentialOnBoxSize = false;
  bool reverseOutputOrder = true;
  bool sigmoidScore = true;
  bool flipVertically = false;
};

}  // namespace ekyc_sdk
