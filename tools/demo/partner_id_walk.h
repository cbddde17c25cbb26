#pragma once
// The partner ID-card part of the demo's scripted walk: the host opens the
// module again on "/capture_front_id" (Vietnamese texts, the partner service
// at the in-process stand-in, handed over again on "init_channel"), the
// customer shows the wrong side, then the front, then the back; each upload
// sends the host a capture result message (printed by the host, which
// replies "true"), and the accepted back returns the module to its splash.
// Real time, as the demo runs.
#include <QString>

#include "face_video_walk.h"

namespace ekyc::demo {

class DemoHost;

// As partnerFaceWalk: wizardConfig is the host's configuration of the wizard
// walk, partnerUrl the partner service's base URL.  False (said why) when the
// walk did not get back to the splash.
bool partnerIdWalk(ModuleRoot& root, DemoHost& host, const QString& wizardConfig, const QString& partnerUrl,
                   const WalkHooks& hooks);

}  // namespace ekyc::demo
