#pragma once
// One anchor of the face detector, in relative units across the model input.
namespace ekyc_sdk {

struct Anchor {
  double xCenter = 0.0;
  double yCenter = 0.0;
  double h = 0.0;
  double w = 0.0;
};

}  // namespace ekyc_sdk
