#pragma once
// The partner face capture part of the demo's scripted walk: the host opens
// the module again on "/capture_liveness" (English texts, the partner service
// at the in-process stand-in), the customer looks into the camera, taps the
// capture control, the video is recorded and uploaded, the host receives the
// capture result message and replies "true", and the module returns to its
// splash.  Real time, as the demo runs.
#include <QString>

#include "face_video_walk.h"

namespace ekyc::demo {

class DemoHost;

// wizardConfig: the host's configuration of the wizard walk (its logo and
// colour stay); partnerUrl: the partner service's base URL (ending in "/").  False (said
// why) when the page did not get to the host's reply; true, with a line
// saying so, when the shared portraits or the face model are absent.
bool partnerFaceWalk(ModuleRoot& root, DemoHost& host, const QString& wizardConfig, const QString& partnerUrl,
                     const WalkHooks& hooks);

}  // namespace ekyc::demo
