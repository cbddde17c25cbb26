#pragma once
// Verdicts of the face engine with their fixed texts.  Screens recognise a
// verdict by its upper-case name; the detection callback carries the English
// text, the liveness callback the Vietnamese one.
#include <string>
#include <string_view>

namespace ekyc_sdk {

enum class FaceValidationClass {
  VALID,
  HAND,
  MASK,
  SUNGLASSES,
  COVER,
  NO_FACE,
  SMALL_FACE,
  BIG_FACE,
  TWO_FACE,
  NO_FACE_FRONT,
  NO_FACE_RIGHT,
  NO_FACE_LEFT,
  MISS_TRACKING_FACE,
  DEEPFAKE,
  CLOSE_EYES,
};

// Texts of a verdict; a value outside the enumeration gives "INVALID",
// "InValid Face" and "Không tồn tại".
std::string_view name(FaceValidationClass c);
std::string_view enMessage(FaceValidationClass c);
std::string_view vnMessage(FaceValidationClass c);
// "FaceValidationClass." followed by the name.
std::string toString(FaceValidationClass c);

}  // namespace ekyc_sdk
