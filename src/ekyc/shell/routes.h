#pragma once
// The route table as data and the generator for names outside it.  Each row
// names the page's QML file (relative to the QML module, beside the feature's
// C++); a row without one shows a placeholder until its page exists.  The QML
// page stack builds pages from resolveRoute().
//
// A new page: its row here (or its file in the row that waits for it), its QML
// file listed in src/ekyc/ui.cmake, and its state object in the registry table
// (shell/state_registry.cpp) if it needs a new one.
#include <QString>
#include <QVariant>
#include <array>

namespace ekyc {

struct RouteEntry {
  const char* name;
  const char* screen;  // screen type, e.g. "EKycStepOne"
  bool getsCameras;    // the screen is given the camera list
  const char* qml;     // the page's file in the QML module; nullptr: not drawn yet
};

inline constexpr std::array<RouteEntry, 17> kRouteTable{{
    {"/", "SplashScreen", true, "splash/SplashScreen.qml"},
    {"/step_one", "EKycStepOne", true, "step_one/EKycStepOne.qml"},
    {"/step_two", "EKycStepTwo", false, "step_two/EKycStepTwo.qml"},
    {"/step_three", "EKycStepThree", false, "step_three/EKycStepThree.qml"},
    {"/capture_front_id", "CaptureFrontID", true, "capture/CaptureFrontID.qml"},
    {"/step_three_back_camera", "EKycStepThreeBackCamera", false, "step_three/EKycStepThreeBackCamera.qml"},
    {"/step_three_front_camera", "EKycStepThreeFrontCamera", false, "step_three/EKycStepThreeFrontCamera.qml"},
    {"/step_three_liveness", "EKycStepThreeLiveness", false, "step_three/EKycStepThreeLiveness.qml"},
    {"/step_three_liveeness_instruction", "EKycStepThreeLivenessInstruction", false,
     "step_three/EKycStepThreeLivenessInstruction.qml"},
    {"/step_three_front_camera_review", "EKycStepThreeFrontCameraReview", false, "step_three/EKycStepThreeFrontCameraReview.qml"},
    {"/step_three_back_camera_review", "EKycStepThreeBackCameraReview", false, "step_three/EKycStepThreeBackCameraReview.qml"},
    {"/step_four_point_one", "EKycStepFourPointOne", false, "step_four/EKycStepFourPointOne.qml"},
    {"/step_four_point_two", "EKycStepFourPointTwo", false, "step_four/EKycStepFourPointTwo.qml"},
    {"/ekyc_contract", "EKycContract", false, "step_four/EKycContract.qml"},
    {"/success_page", "EKycSuccess", false, "success/EKycSuccess.qml"},
    {"/capture_liveness", "CaptureLiveness", true, "capture/CaptureLiveness.qml"},
    {"/ekyc_card_gift", "EKycCardGiftInfo", false, "step_four/EKycCardGiftInfo.qml"},
}};

// The OTP page the generator builds for "/otp_step_one" and "/otp_step_four".
inline constexpr const char* kOtpPageQml = "ekyc_otp/EKycOtp.qml";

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
  QString qml;        // the page's file in the QML module; empty when not drawn yet
  bool getsCameras = false;
  QString otpKind;    // "OTP_STEP_ONE" or "OTP_STEP_FOUR"
  QString text;       // NotFound page text
  QVariant arguments; // absent for generator pages
};

const RouteEntry* findRoute(const QString& name);
RouteTarget resolveRoute(const QString& name, const QVariant& arguments = {});

}  // namespace ekyc
