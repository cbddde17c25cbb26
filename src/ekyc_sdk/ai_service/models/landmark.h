#pragma once
// One facial key point, as fractions of the analysed image's width and height.
namespace ekyc_sdk {

struct Landmark {
  double x = 0.0;
  double y = 0.0;
};

}  // namespace ekyc_sdk
