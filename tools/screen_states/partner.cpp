// The partner ID-card pages: the front ready with a card in the frame, with
// a rejected verdict (in Vietnamese and in English), uploading and without a
// camera; the back page (opened as an accepted front opens it) ready and
// with a rejected verdict in English.  The simulated back camera shows the
// team's demo card pictures, held in the page's capture frame.
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include "capture/capture_back_id_notifier.h"
#include "capture/capture_front_id_notifier.h"
#include "capture/capture_id_page.h"
#include "demo_cards.h"
#include "helpers/i18n_helper.h"
#include "platform/simulated_camera.h"
#include "screen_states.h"
#include "ui/page_stack.h"
#include "ui/ui_services.h"

namespace ekyc::screens {
namespace {

using C = ekyc_sdk::CardValidationClass;

const ekyc_sdk::CameraDescription kBackCamera{"0", ekyc_sdk::LensDirection::Back, 90};
const ekyc_sdk::CameraDescription kFrontCamera{"1", ekyc_sdk::LensDirection::Front, 270};
const QString kFrontRoute = QStringLiteral("/capture_front_id");

void twoCameras(Scene& s) { s.services.session().cameras = {kBackCamera, kFrontCamera}; }

void english(Scene& s) {
  twoCameras(s);
  AppConfigValues config = s.services.config().values();
  config.language = QStringLiteral("en");
  s.services.config().setConfig(config);
}

CaptureIDPage* shownPage() {
  const QWindowList windows = QGuiApplication::topLevelWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if (auto* quick = qobject_cast<QQuickWindow*>(*it))
      if (auto* logic = quick->contentItem()->findChild<CaptureIDPage*>()) return logic;
  return nullptr;
}

// Once the camera is ready, it sees the picture of cardClass held in the frame.
void cameraShows(Scene& s, C cardClass) {
  s.tick(0);
  CaptureIDPage* logic = shownPage();
  auto* controller = logic ? qobject_cast<platform::SimulatedCameraController*>(logic->controller()) : nullptr;
  auto* cameras = dynamic_cast<platform::SimulatedCameraService*>(&s.services.cameras());
  if (!controller || !cameras) return;
  demo::SceneGeometry g;
  g.picture = controller->uprightSize();
  g.screen = logic->screenSize();
  g.window = logic->captureFrame();
  cameras->scene(kBackCamera.name).showPicture(demo::cardScene(cardClass, g));
  s.tick(40);
}

// The back page as an accepted front opens it, with the front's cameras.
void openBackPage(Scene& s) {
  s.state<CaptureBackIDNotifier>().setCameras({kBackCamera, kFrontCamera});
  s.root.ui().pageStack()->replacePage(CaptureIDPage::kBackPageQml);
  s.settle();
}

void rejected(CaptureIDNotifier& state, C cardClass) {
  state.setIsCameraError(true);
  state.setCameraErrorMessage(I18NHelper::getString(CaptureIDPage::messageKeyFor(cardClass)));
}

const ScreenStates kStates(
    "partner",
    {
        {.name = "capture_front_id",
         .route = kFrontRoute,
         .before = twoCameras,
         .after = [](Scene& s) { cameraShows(s, C::valid_front_chip); }},
        {.name = "capture_front_id_wrong_side",
         .route = kFrontRoute,
         .before = twoCameras,
         .after =
             [](Scene& s) {
               cameraShows(s, C::valid_back_chip);
               rejected(s.state<CaptureFrontIDNotifier>(), C::invalid_SIDE);
             }},
        {.name = "capture_front_id_en_covered",
         .route = kFrontRoute,
         .before = english,
         .after =
             [](Scene& s) {
               cameraShows(s, C::invalid_spotlight_CHIP_front);
               rejected(s.state<CaptureFrontIDNotifier>(), C::invalid_spotlight_CHIP_front);
             }},
        {.name = "capture_front_id_uploading",
         .route = kFrontRoute,
         .before = twoCameras,
         .after =
             [](Scene& s) {
               cameraShows(s, C::valid_front_chip);
               auto& state = s.state<CaptureFrontIDNotifier>();
               state.setIsLoading(true);
               state.setCapturedFrontImage(demo::drawCard(demo::CardKind::Chip, demo::CardFace::Front)
                                               .scaledToHeight(480, Qt::SmoothTransformation)
                                               .convertToFormat(QImage::Format_RGB32));
             }},
        {.name = "capture_front_id_no_camera",
         .route = kFrontRoute,
         .before = [](Scene& s) { s.services.session().cameras = {}; }},
        {.name = "capture_back_id",
         .route = kFrontRoute,
         .before = twoCameras,
         .after =
             [](Scene& s) {
               openBackPage(s);
               cameraShows(s, C::valid_back_chip);
             }},
        {.name = "capture_back_id_en_out_of_frame",
         .route = kFrontRoute,
         .before = english,
         .after =
             [](Scene& s) {
               openBackPage(s);
               cameraShows(s, C::invalid_background);
               rejected(s.state<CaptureBackIDNotifier>(), C::invalid_background);
             }},
    });

}  // namespace
}  // namespace ekyc::screens
