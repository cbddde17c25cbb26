#pragma once
// The card capture pages' camera in the page states: once the shown page's
// camera is ready, the simulated back camera sees the demo picture of a card
// class held in the page's capture frame.
#include "screen_states.h"
#include "utils/card_validation_result_handle.h"

namespace ekyc {
class CardCapturePage;
}

namespace ekyc::screens {

inline const ekyc_sdk::CameraDescription kCardBackCamera{"0", ekyc_sdk::LensDirection::Back, 90};
inline const ekyc_sdk::CameraDescription kCardFrontCamera{"1", ekyc_sdk::LensDirection::Front, 270};

void cameraShowsCard(Scene& s, ekyc_sdk::CardValidationClass cardClass);

// The simulated back camera of services sees the demo picture of a card class
// held in page's capture frame (page's camera must be ready).  False when the
// cameras or the page's controller are not simulated.
bool showCardToPage(Services& services, CardCapturePage& page, ekyc_sdk::CardValidationClass cardClass);

}  // namespace ekyc::screens
