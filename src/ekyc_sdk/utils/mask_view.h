#pragma once
// The capture frame drawn over the camera preview, in logical screen units.
namespace ekyc_sdk {

struct MaskView {
  double left = 0.0;
  double top = 0.0;
  double width = 0.0;
  double height = 0.0;
};

}  // namespace ekyc_sdk
