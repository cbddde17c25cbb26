#pragma once
// The two sets of platform parts a services object can be built from.  The
// choice is the builder's (a setting or an argument), never a fallback.
#include "core/services.h"

namespace ekyc {

// This device's parts: real time on the Qt loop, the cameras and sound
// through Qt Multimedia (no camera is an empty list), private capture files,
// the system's URL handlers, web pages in the system browser.
PlatformParts realPlatformParts();

// Scripted stand-ins for the demo and the shots tool: two cameras (back "0"
// at 90 degrees, front "1" at 270), an opener and players that record what
// they were asked.  Real time unless a scheduler is given.
PlatformParts simulatedPlatformParts(std::shared_ptr<platform::Scheduler> scheduler = {});

}  // namespace ekyc
