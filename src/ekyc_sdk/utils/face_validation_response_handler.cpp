/*
 * Maps each face class to its name, English and Vietnamese text through one table indexed by the
 * enum's numeric value; any value past the table gets the INVALID entry.
 */
#include "utils/face_validation_response_handler.h"

namespace ekyc_sdk {
namespace {

struct Texts {
  std::string_view name, en, vn;
};

// Covered faces share one text; its Vietnamese form ends with a blank.
constexpr std::string_view kCoveredEn = "Make sure your face is unobstructed";
constexpr std::string_view kCoveredVn = "Đảm bảo khuôn mặt không bị che khuất ";

// Row position decides which enum value gets which texts, so the rows follow the enum's order.
constexpr Texts kTexts[] = {
    {"VALID", "Valid Face", "Khuôn mặt hợp lệ"},
    {"HAND", kCoveredEn, kCoveredVn},
    {"MASK", kCoveredEn, kCoveredVn},
    {"SUNGLASSES", kCoveredEn, kCoveredVn},
    {"COVER", kCoveredEn, kCoveredVn},
    {"NO_FACE", "No face detected", "Không xác định được khuôn mặt"},
    {"SMALL_FACE", "Please move your face closer to the oval", "Đưa mặt lại gần khung chụp"},
    {"BIG_FACE", "Please move your face further from the oval", "Đưa mặt ra xa khung chụp"},
    {"TWO_FACE", "Make sure there is only 1 face in the frame", "Đảm bảo chỉ có 1 khuôn mặt trong khung hình"},
    {"NO_FACE_FRONT", "Keep your face traight", "Giữ thẳng khuôn mặt"},
    {"NO_FACE_RIGHT", "Turn right", "Quay phải"},
    {"NO_FACE_LEFT", "Turn left", "Quay trái"},
    {"MISS_TRACKING_FACE", "Please keep your face within the oval", "Giữ khuôn mặt trong khung chụp"},
    {"DEEPFAKE", "Invalid Face", "Khuôn mặt không hợp lệ"},
    {"CLOSE_EYES", "Invalid Face", "Khuôn mặt không hợp lệ"},
};
// Used for any value from 15 up, since the table has 15 rows for values 0 to 14.
constexpr Texts kUnknown{"INVALID", "InValid Face", "Không tồn tại"};

const Texts& texts(FaceValidationClass c) {
  const auto i = static_cast<std::size_t>(c);
  // Nothing ties the table length to the enum, so a class added without a row gets the INVALID
  // texts.
  return i < std::size(kTexts) ? kTexts[i] : kUnknown;
}

}  // namespace

std::string_view name(FaceValidationClass c) { return texts(c).name; }
std::string_view enMessage(FaceValidationClass c) { return texts(c).en; }
std::string_view vnMessage(FaceValidationClass c) { return texts(c).vn; }
// For example "FaceValidationClass.NO_FACE"; a value past the table gives
// "FaceValidationClass.INVALID".
std::string toString(FaceValidationClass c) { return "FaceValidationClass." + std::string(name(c)); }

}  // namespace ekyc_sdk
