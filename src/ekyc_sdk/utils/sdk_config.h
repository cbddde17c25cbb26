#pragma once
// What every capture screen hands to the engine: the screen size, the capture
// frame on it, the card side it expects, the camera in use and the platform
// whose frame rotation and head-turn sign apply.
#include "common/camera_description.h"
#include "common/platform.h"
#include "utils/mask_view.h"

namespace ekyc_sdk {

// Which side of an identity card a screen expects.
enum class ValidationStep { CARDFRONT, CARDBACK };

// "ValidationStep.CARDFRONT" / "ValidationStep.CARDBACK".
const char* toString(ValidationStep step);

struct ScreenSize {
  double width = 0.0;
  double height = 0.0;
};

struct SdkConfig {
  ScreenSize screenSize;
  MaskView maskView;
  ValidationStep validationStep = ValidationStep::CARDFRONT;
  CameraDescription cameraDescription;
  Platform platform = buildPlatform();

  // The capture frames the screens draw: the card screens use a band of 228
  // units 210 units from the top; the liveness screens leave 173 units above
  // and below.
  static MaskView cardMask(ScreenSize screen) { return {16.0, 210.0, screen.width - 32.0, 228.0}; }
  static MaskView livenessMask(ScreenSize screen) { return {0.0, 173.0, screen.width, screen.height - 346.0}; }
};

}  // namespace ekyc_sdk
