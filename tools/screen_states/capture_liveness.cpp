// The partner face capture: waiting for a face (capture control off), a
// valid face (control on), recording with guidance, uploading (spinner), in
// Vietnamese and in English, and on a phone without cameras.  The simulated
// front camera shows the frontal portrait when the shared portraits are there.
#include "capture/capture_liveness_notifier.h"
#include "face_cameras.h"
#include "helpers/i18n_helper.h"
#include "screen_states.h"

namespace ekyc::screens {
namespace {

using State = CaptureLivenessNotifier;

const QString kPage = QStringLiteral("/capture_liveness");

// The host's configuration of the partner mode in the given language, and the cameras.
std::function<void(Scene&)> partner(const char* language, int cameras = 2) {
  return [language, cameras](Scene& s) {
    AppConfigValues config;
    config.env = QStringLiteral("dev");
    config.language = QString::fromLatin1(language);
    config.livenessType = QStringLiteral("OPEN_CARD");
    s.services.config().setConfig(config);
    faceCameras(cameras)(s);
  };
}

// Once the page has started and run its reset: the state number and the
// text (an I18NHelper key) its rules would set.
std::function<void(Scene&)> showing(int captureState, const char* textKey) {
  return [=](Scene& s) {
    s.tick(700);
    s.state<State>().setSaptureButtonState(captureState);
    s.state<State>().setLivenessMessage(I18NHelper::getString(QString::fromLatin1(textKey)));
  };
}

const ScreenStates kStates(
    "capture_liveness",
    {
        {.name = "capture_liveness_waiting",
         .route = kPage,
         .before = partner("vi"),
         .after = showing(State::kWaitingForFace, "capture_liveness_put_face_into_frame")},
        {.name = "capture_liveness_sunglasses",
         .route = kPage,
         .before = partner("vi"),
         .after = showing(State::kWaitingForFace, "capture_liveness_take_off_sunglasses")},
        {.name = "capture_liveness_valid",
         .route = kPage,
         .before = partner("vi"),
         .after = showing(State::kFaceValid, "capture_liveness_click_button_record")},
        {.name = "capture_liveness_recording",
         .route = kPage,
         .before = partner("vi"),
         .after = showing(State::kRecording, "capture_liveness_turn_face_left")},
        {.name = "capture_liveness_uploading",
         .route = kPage,
         .before = partner("vi"),
         .after = showing(State::kUploading, "processing_video")},
        {.name = "capture_liveness_valid_en",
         .route = kPage,
         .before = partner("en"),
         .after = showing(State::kFaceValid, "capture_liveness_click_button_record")},
        {.name = "capture_liveness_two_faces_en",
         .route = kPage,
         .before = partner("en"),
         .after = showing(State::kWaitingForFace, "capture_liveness_two_face")},
        {.name = "capture_liveness_recording_en",
         .route = kPage,
         .before = partner("en"),
         .after = showing(State::kRecording, "capture_liveness_keep_face_still")},
        {.name = "capture_liveness_no_camera",
         .route = kPage,
         .before = partner("vi", 0),
         .after = showing(State::kWaitingForFace, "capture_liveness_put_face_into_frame")},
    });

}  // namespace
}  // namespace ekyc::screens
