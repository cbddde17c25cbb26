#pragma once
// A camera as the platform's camera service describes it.
#include <string>

namespace ekyc_sdk {

enum class LensDirection { Front, Back, External };

struct CameraDescription {
  std::string name;
  LensDirection lensDirection = LensDirection::Back;
  int sensorOrientation = 0;  // degrees, clockwise: 0, 90, 180 or 270
};

}  // namespace ekyc_sdk
