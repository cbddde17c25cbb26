#pragma once
// The services page (4.2) part of the demo's scripted walk: waits for its
// data, then a card delivered to the current address with the first card
// offered, no virtual card, the security answer and a branch, and "Tiếp tục".
#include "face_video_walk.h"

namespace ekyc::demo {

// Page 4.2 must be on top.  False (said why) when it did not load or its
// submission was not accepted.
bool servicesWalk(ModuleRoot& root, const WalkHooks& hooks);

}  // namespace ekyc::demo
