#pragma once
// The demo's customer at a card capture page (the wizard's or the partner's):
// holds a card up to the camera and presses the capture control.
#include <QString>
#include <functional>

#include "face_video_walk.h"
#include "utils/card_validation_result_handle.h"

namespace ekyc {
class CardCapturePage;
class Services;
}  // namespace ekyc

namespace ekyc::demo {

// Once the page's camera and engine are ready, the simulated back camera sees
// the demo picture of `shown` held in the page's frame; then `press` is called
// (the page's own capture action) and the walk waits for the page's verdict.
// False when the page never got ready, the cameras are not simulated, or no
// verdict came within timeoutMs.
bool showCardAndPress(Services& services, CardCapturePage& page, ekyc_sdk::CardValidationClass shown,
                      const QString& what, const std::function<void()>& press, const WalkHooks& hooks,
                      int timeoutMs);

}  // namespace ekyc::demo
