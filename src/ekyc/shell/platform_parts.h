#pragma once
// The two sets of platform parts a services object can be built from.  The
// choice is the builder's (a setting or an argument), never a fallback.
#include "core/services.h"
#include "platform/simulated_camera.h"

namespace ekyc {

// This device's parts: real time on the Qt loop, the cameras and sound
// through Qt Multimedia (no camera is an empty list), private capture files,
// the system's URL handlers, web pages in the system browser.  The settings'
// "camera": "simulated" puts simulated cameras in place of the device's.
PlatformParts realPlatformParts(const ModuleSettings& settings = {});

// Scripted stand-ins for the demo and the shots tool: two simulated cameras
// (back "0" at 90 degrees, front "1" at 270) showing the settings' sources, an
// opener and players that record what they were asked.  Real time unless a
// scheduler is given.
PlatformParts simulatedPlatformParts(std::shared_ptr<platform::Scheduler> scheduler = {},
                                     const ModuleSettings& settings = {});

// The simulated cameras of the settings: each shows its source (a picture, a
// folder of pictures or an MP4 video); a source that cannot be shown is
// logged and the camera shows nothing.  Frames follow the platform of the
// services object in force when a camera is opened.
std::shared_ptr<platform::SimulatedCameraService> simulatedCameras(platform::Scheduler& scheduler,
                                                                   platform::CaptureStorage& storage,
                                                                   const ModuleSettings& settings);

// Makes a simulated camera's scene show a source: a folder of pictures (one a
// second, in name order, looping), an MP4 video or a picture file; "" shows
// nothing.  A source that cannot be shown is logged and leaves the scene
// showing nothing; the result says why.
platform::CameraResult showCameraSource(platform::SimulatedScene& scene, const QString& source);

}  // namespace ekyc
