#pragma once
// The face video part of the demo's scripted walk: the instruction page, then
// the recording page with the simulated front camera showing the frontal
// portrait (made from the shared portraits), waiting, countdown, recording
// and upload, until step 4.1 opens.  Real time, as the demo runs.
#include <QString>
#include <functional>

namespace ekyc {
class ModuleRoot;
}

namespace ekyc::demo {

struct WalkHooks {
  std::function<void(const QString&)> say;   // a line on the console
  std::function<void(const QString&)> snap;  // a PNG of the page, by name
  std::function<bool(const std::function<bool()>&, int)> waitUntil;
};

// Opens the instruction page unless it is on top already.  False (said why)
// when the face video did not reach step 4.1; true, with a line saying so,
// when the shared portraits or the face model are absent.
bool faceVideoWalk(ModuleRoot& root, const WalkHooks& hooks);

}  // namespace ekyc::demo
