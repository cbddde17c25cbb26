// Step three's face video: the instruction page, and the recording page
// waiting for a face, with a verdict text, in the countdown, recording,
// uploading, after a rejection (failure dialog), the attempts dialog, and on
// a phone without cameras.  The third rejection stacks the failure dialog on
// the attempts dialog; the layout check would take the covered dialog's
// actions for controls overlapping the top one's, so each dialog is a state
// of its own here.  The simulated
// front camera shows the frontal portrait when the shared portraits are
// there (else it faces an empty wall).
#include "face_cameras.h"
#include "helpers/dialogs.h"
#include "screen_states.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"
#include "step_three/liveness_recording.h"

namespace ekyc::screens {
namespace {

using State = EKycStepThreeLivenessNotifier;

// Once the page has started and run its reset (camera open, waiting for a
// face): the state number and text its rules would set, and the dialogs.
std::function<void(Scene&)> showing(int captureState, QString message = {}, std::vector<AlertSpec> dialogs = {}) {
  return [=](Scene& s) {
    s.tick(700);
    s.state<State>().setSaptureButtonState(captureState);
    if (!message.isEmpty()) s.state<State>().setLivenessMessage(message);
    for (const AlertSpec& d : dialogs) Alerts::show(d);
  };
}

const QString kPage = QStringLiteral("/step_three_liveness");

const ScreenStates kStates(
    "step_three",
    {
        {.name = "liveness_instruction", .route = "/step_three_liveeness_instruction"},
        {.name = "liveness_waiting", .route = kPage, .before = faceCameras(), .after = showing(State::kWaiting)},
        {.name = "liveness_mask",
         .route = kPage,
         .before = faceCameras(),
         .after = showing(State::kWaiting, QStringLiteral("Hãy bỏ khẩu trang"))},
        {.name = "liveness_countdown",
         .route = kPage,
         .before = faceCameras(),
         .after = showing(State::kCountdown, LivenessRecording::kValidFace)},
        {.name = "liveness_recording",
         .route = kPage,
         .before = faceCameras(),
         .after = showing(State::kRecording, QStringLiteral("Quay sang trái"))},
        {.name = "liveness_uploading",
         .route = kPage,
         .before = faceCameras(),
         .after = showing(State::kUploading, LivenessRecording::kProcessing)},
        {.name = "liveness_rejected",
         .route = kPage,
         .before = faceCameras(),
         .after = showing(State::kInactive, LivenessRecording::kProcessing,
                          {LivenessRecording::videoErrorDialog(QStringLiteral(
                              "Khuôn mặt trong video không khớp với ảnh trên giấy tờ, vui lòng quay lại"))})},
        {.name = "liveness_attempts_dialog",
         .route = kPage,
         .before = faceCameras(),
         .after = showing(State::kInactive, LivenessRecording::kProcessing, {LivenessRecording::attemptsDialog()})},
        {.name = "liveness_no_camera", .route = kPage, .before = faceCameras(0), .after = showing(State::kWaiting)},
    });

}  // namespace
}  // namespace ekyc::screens
