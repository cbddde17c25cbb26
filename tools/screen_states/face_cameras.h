#pragma once
// The cameras of the face capture pages' states: the device's cameras as the
// module's start takes them, the simulated front camera facing the frontal
// portrait when the shared portraits are there (else an empty wall).
#include <functional>

#include "screen_states.h"

namespace ekyc::screens {

// The first `count` cameras of the usual pair.
std::function<void(Scene&)> faceCameras(int count = 2);

}  // namespace ekyc::screens
