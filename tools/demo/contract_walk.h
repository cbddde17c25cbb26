#pragma once
// The end of the demo's scripted walk, after page 4.2 was submitted: the
// contract confirmation sheet, the contract page and
// back, "Xác nhận" (final OTP requested), the final OTP page with the
// stand-in's code, the success page and "Hoàn thành", whose message goes to
// the demo's host.
#include <QString>

#include "face_video_walk.h"

namespace ekyc::demo {

// False (said why) when the walk stopped before the success page was done.
bool contractWalk(ModuleRoot& root, const WalkHooks& hooks, const QString& otpCode);

}  // namespace ekyc::demo
