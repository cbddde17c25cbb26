/*
 * Drives the face-video step through the liveness notifier while changing what simulated camera
 * "1" shows. The hooks print lines, take snapshots and wait with time limits. Missing portraits or
 * cameras that are not simulated end the walk early with true, so the outer walk carries on. Any
 * wait that times out ends it with false after saying why. The empty scene comes first and the
 * frontal picture second, so the no-face state is captured before the countdown.
 */
#include "face_video_walk.h"

#include "face_pictures.h"
#include "helpers/navigator_helper.h"
#include "platform/simulated_camera.h"
#include "shared_folder.h"
#include "shell/module_root.h"
#include "shell/state_registry.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"
#include "step_three/liveness_recording.h"
#include "ui/page_stack.h"
#include "ui/ui_services.h"

namespace ekyc::demo {

bool faceVideoWalk(ModuleRoot& root, const WalkHooks& hooks) {
  std::string error;
  const auto pictures = demo_pictures::FacePictures::load(ekyc_shared::folder(), &error);
  if (!pictures) {
    hooks.say(QStringLiteral("face video skipped: %1").arg(QString::fromStdString(error)));
    return true;
  }
  auto* cameras = dynamic_cast<platform::SimulatedCameraService*>(&root.services().cameras());
  if (!cameras) {
    hooks.say(QStringLiteral("face video skipped: the cameras are not simulated"));
    return true;
  }
  using State = EKycStepThreeLivenessNotifier;
  State& state = root.services().states().get<State>();
  const QString instruction = QStringLiteral("/step_three_liveeness_instruction");
  // Pushes the route only when it is not already on top, so the page is never stacked twice.
  if (root.ui().pageStack()->topRouteName() != instruction) NavigatorHelper::pushNamed(instruction);
  cameras->scene("1").showNothing();
  hooks.snap(QStringLiteral("liveness_instruction"));

  hooks.say(QStringLiteral("user taps \"Bắt đầu\"; nobody in front of the camera yet"));
  state.openRecording();
  // Both conditions are required: the button must be waiting and a liveness message must have been
  // shown.
  if (!hooks.waitUntil([&] { return state.captureButtonState() == State::kWaiting && !state.livenessMessage().isEmpty(); },
                       10000)) {
    hooks.say(QStringLiteral("the face video page did not start"));
    return false;
  }
  // The predicate is never true, so this always runs the full 1500 ms while still processing
  // events.
  hooks.waitUntil([] { return false; }, 1500);  // verdicts of the empty room
  hooks.snap(QStringLiteral("liveness_no_face"));

  hooks.say(QStringLiteral("the customer looks into the camera"));
  cameras->scene("1").showPicture(pictures->make(demo_pictures::FaceScene::Frontal));
  if (!hooks.waitUntil([&] { return state.captureButtonState() == State::kCountdown; }, 15000)) {
    hooks.say(QStringLiteral("no valid face: %1").arg(state.livenessMessage()));
    hooks.snap(QStringLiteral("liveness_no_valid_face"));
    return false;
  }
  hooks.snap(QStringLiteral("liveness_countdown"));
  if (!hooks.waitUntil([&] { return state.captureButtonState() == State::kRecording; }, 10000)) {
    hooks.say(QStringLiteral("the recording did not start"));
    return false;
  }
  hooks.waitUntil([] { return false; }, 2500);
  hooks.snap(QStringLiteral("liveness_recording"));
  // Success is judged by the last entry in the navigation history. The 60 s limit covers recording
  // and upload.
  if (!hooks.waitUntil([&] { return NavigatorHelper::history().last() == QStringLiteral("/step_four_point_one"); },
                       60000)) {
    hooks.say(QStringLiteral("the video was not accepted: %1").arg(state.livenessMessage()));
    hooks.snap(QStringLiteral("liveness_not_accepted"));
    return false;
  }
  hooks.say(QStringLiteral("video accepted; step 4.1 opens"));
  hooks.snap(QStringLiteral("step_four_point_one"));
  return true;
}

}  // namespace ekyc::demo
