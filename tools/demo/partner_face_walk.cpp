/*
 * Runs the partner face-capture stage of the demo in real time against a live module. It loads the
 * shared face pictures and needs the simulated camera service; without either it prints a line and
 * returns true, so the rest of the walk carries on. It then reopens the module on the liveness
 * route by sending the wizard config with partner keys laid over it. Next it shows scene "1"
 * empty, then a frontal face, and waits on the CaptureLivenessNotifier at each stage. Finally it
 * calls the page's recording object to capture and waits for the page stack to come back to "/".
 * Any stage that does not finish within its timeout prints why, usually takes a snapshot, and
 * returns false.
 */
#include "partner_face_walk.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>

#include "capture/capture_liveness_notifier.h"
#include "capture/capture_liveness_recording.h"
#include "demo_host.h"
#include "face_pictures.h"
#include "helpers/navigator_helper.h"
#include "platform/simulated_camera.h"
#include "shared_folder.h"
#include "shell/module_root.h"
#include "shell/state_registry.h"
#include "ui/page_stack.h"
#include "ui/ui_services.h"
#include "ui/window_host.h"

namespace ekyc::demo {

bool partnerFaceWalk(ModuleRoot& root, DemoHost& host, const QString& wizardConfig, const QString& partnerUrl,
                     const WalkHooks& hooks) {
  std::string error;
  // A null result means the pictures could not be loaded and error says why; this counts as a
  // skip, not a failure.
  const auto pictures = demo_pictures::FacePictures::load(ekyc_shared::folder(), &error);
  if (!pictures) {
    hooks.say(QStringLiteral("partner face capture skipped: %1").arg(QString::fromStdString(error)));
    return true;
  }
  // Only the simulated service can be handed scenes, so with a real camera service the cast yields
  // null and the stage is skipped with true.
  auto* cameras = dynamic_cast<platform::SimulatedCameraService*>(&root.services().cameras());
  if (!cameras) {
    hooks.say(QStringLiteral("partner face capture skipped: the cameras are not simulated"));
    return true;
  }
  using State = CaptureLivenessNotifier;
  State& state = root.services().states().get<State>();
  ui::PageStack& pages = *root.ui().pageStack();

  hooks.say(QStringLiteral("the host opens the module again, on the partner face capture"));
  // Go back to the splash first, so the config message below opens the partner screen from a known
  // route; nothing is pushed when "/" is already on top.
  if (pages.topRouteName() != QLatin1String("/")) NavigatorHelper::pushNamed(QStringLiteral("/"));
  // Clearing the scene before the page opens makes the first liveness verdicts describe an empty
  // view, which the capture_liveness_no_face snapshot then shows.
  cameras->scene("1").showNothing();
  // Starts from the wizard walk's config so its other keys are kept; an unparsable string gives an
  // empty object, and only the partner keys are sent.
  QJsonObject config = QJsonDocument::fromJson(wizardConfig.toUtf8()).object();
  const std::pair<const char*, QString> partner[] = {
      {"screen_id", QStringLiteral("/capture_liveness")},
      {"language", QStringLiteral("en")},
      {"hux_url", partnerUrl},
      {"hux_token_key", QStringLiteral("demo-partner-token")},
      {"hux_xcsrf_token", QStringLiteral("demo-csrf-token")},
      {"liveness_type", QStringLiteral("UPDATE_REGISTER_FACE_ID")},
      {"faceIdType", QStringLiteral("CCCD")}};
  // QJsonObject::insert replaces existing keys, so a wizard config that already set screen_id or
  // language is overridden by the partner values.
  for (const auto& [key, value] : partner) config.insert(QLatin1String(key), value);
  host.sendSetConfig(QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact)));
  // Both conditions are needed: the route alone only proves the page was pushed, and a non-empty
  // liveness message shows the page is already judging frames.
  if (!hooks.waitUntil([&] {
        return pages.topRouteName() == QLatin1String("/capture_liveness") && !state.livenessMessage().isEmpty();
      }, 10000)) {
    hooks.say(QStringLiteral("the partner face capture did not start"));
    return false;
  }
  // A predicate that never holds makes waitUntil just let the full span pass, and its false result
  // is ignored; the same trick is used before the later snapshots.
  hooks.waitUntil([] { return false; }, 1500);  // verdicts of the empty room
  hooks.snap(QStringLiteral("capture_liveness_no_face"));

  hooks.say(QStringLiteral("the customer looks into the camera"));
  // The frontal face replaces the empty view; the page should move the capture button to
  // kFaceValid when it accepts the face.
  cameras->scene("1").showPicture(pictures->make(demo_pictures::FaceScene::Frontal));
  if (!hooks.waitUntil([&] { return state.captureButtonState() == State::kFaceValid; }, 15000)) {
    // The last liveness message is printed to show why the face was not accepted.
    hooks.say(QStringLiteral("no valid face: %1").arg(state.livenessMessage()));
    hooks.snap(QStringLiteral("capture_liveness_no_valid_face"));
    return false;
  }
  hooks.waitUntil([] { return false; }, 1000);
  hooks.snap(QStringLiteral("capture_liveness_valid"));

  // The recording object is found among the children of the window's root item; with no root, or
  // no such child, the walk cannot press capture and ends false.
  auto* recording = root.window().root() ? root.window().root()->findChild<CaptureLivenessRecording*>() : nullptr;
  if (!recording) {
    hooks.say(QStringLiteral("the partner face capture page has no recording object"));
    return false;
  }
  hooks.say(QStringLiteral("user taps the capture control"));
  // Calls capture directly on the recording object in place of a tap; the notifier's button state
  // going to kRecording confirms it started.
  recording->capture();
  if (!hooks.waitUntil([&] { return state.captureButtonState() == State::kRecording; }, 5000)) {
    hooks.say(QStringLiteral("the recording did not start"));
    return false;
  }
  // Lets the recording run for a while so the snapshot shows it in progress.
  hooks.waitUntil([] { return false; }, 2500);
  hooks.snap(QStringLiteral("capture_liveness_recording"));
  // The host replies "true" to the capture result message: the module goes back to its splash.
  if (!hooks.waitUntil([&] { return pages.topRouteName() == QLatin1String("/"); }, 60000)) {
    // The button state is printed so a stall can be placed at a stage of the capture.
    hooks.say(QStringLiteral("the partner face capture stayed open (state %1)").arg(state.captureButtonState()));
    hooks.snap(QStringLiteral("capture_liveness_after_upload"));
    return false;
  }
  hooks.snap(QStringLiteral("splash_after_partner_capture"));
  return true;
}

}  // namespace ekyc::demo
