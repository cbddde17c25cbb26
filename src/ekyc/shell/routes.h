#pragma once
// The route table as data and the generator for names outside it.  The QML
// page stack and the headless navigator both build pages from resolveRoute().
#include <QString>
#include <QVariant>
#include <array>

namespace ekyc {

struct RouteEntry {
  const char* name;
  const char* screen;  // screen type, e.g. "EKycStepOne"
  bool getsCameras;    // the screen is given the camera list
};

inline constexpr std::array<RouteEntry, 17> kRouteTable{{
    {"/", "SplashScreen", true},
    {"/step_one", "EKycStepOne", true},
    {"/step_two", "EKycStepTwo", false},
    {"/step_three", "EKycStepThree", false},
    {"/capture_front_id", "CaptureFrontID", true},
    {"/step_three_back_camera", "EKycStepThreeBackCamera", false},
    {"/step_three_front_camera", "EKycStepThreeFrontCamera", false},
    {"/step_three_liveness", "EKycStepThreeLiveness", false},
    {"/step_three_liveeness_instruction", "EKycStepThreeLivenessInstruction", false},
    {"/step_three_front_camera_review", "EKycStepThreeFrontCameraReview", false},
    {"/step_three_back_camera_review", "EKycStepThreeBackCameraReview", false},
    {"/step_four_point_one", "EKycStepFourPointOne", false},
    {"/step_four_point_two", "EKycStepFourPointTwo", false},
    {"/ekyc_contract", "EKycContract", false},
    {"/success_page", "EKycSuccess", false},
    {"/capture_liveness", "CaptureLiveness", true},
    {"/ekyc_card_gift", "EKycCardGiftInfo", false},
}};

inline constexpr const char* kInitialRoute = "/";

// What a route name opens.
struct RouteTarget {
  enum class Kind {
    Screen,   // a page of the table: carries its name and arguments
    Otp,      // the OTP screen built by the generator: no name, no arguments
    NotFound  // the generator's plain page with the text "No route defined for " + name
  };
  Kind kind = Kind::NotFound;
  QString routeName;  // empty for generator pages
  QString screen;     // "EKycOtp" for Otp, empty for NotFound
  bool getsCameras = false;
  QString otpKind;    // "OTP_STEP_ONE" or "OTP_STEP_FOUR"
  QString text;       // NotFound page text
  QVariant arguments; // absent for generator pages
};

const RouteEntry* findRoute(const QString& name);
RouteTarget resolveRoute(const QString& name, const QVariant& arguments = {});

}  // namespace ekyc
