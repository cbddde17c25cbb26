// The partner ID-card pages: the front ready with a card in the frame, with
// a rejected verdict (in Vietnamese and in English), uploading and without a
// camera; the back page (opened as an accepted front opens it) ready and
// with a rejected verdict in English.  The simulated back camera shows the
// team's demo card pictures, held in the page's capture frame.

#include "capture/capture_back_id_notifier.h"
#include "capture/capture_front_id_notifier.h"
#include "capture/capture_id_page.h"
#include "demo_cards.h"
#include "helpers/i18n_helper.h"
#include "card_cameras.h"
#include "screen_states.h"
#include "ui/page_stack.h"
#include "ui/ui_services.h"

namespace ekyc::screens {
namespace {

using C = ekyc_sdk::CardValidationClass;

const QString kFrontRoute = QStringLiteral("/capture_front_id");

void twoCameras(Scene& s) { s.services.session().cameras = {kCardBackCamera, kCardFrontCamera}; }

void english(Scene& s) {
  twoCameras(s);
  AppConfigValues config = s.services.config().values();
  config.language = QStringLiteral("en");
  s.services.config().setConfig(config);
}

// The back page as an accepted front opens it, with the front's cameras.
void openBackPage(Scene& s) {
  s.state<CaptureBackIDNotifier>().setCameras({kCardBackCamera, kCardFrontCamera});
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
         .after = [](Scene& s) { cameraShowsCard(s, C::valid_front_chip); }},
        {.name = "capture_front_id_wrong_side",
         .route = kFrontRoute,
         .before = twoCameras,
         .after =
             [](Scene& s) {
               cameraShowsCard(s, C::valid_back_chip);
               rejected(s.state<CaptureFrontIDNotifier>(), C::invalid_SIDE);
             }},
        {.name = "capture_front_id_en_covered",
         .route = kFrontRoute,
         .before = english,
         .after =
             [](Scene& s) {
               cameraShowsCard(s, C::invalid_spotlight_CHIP_front);
               rejected(s.state<CaptureFrontIDNotifier>(), C::invalid_spotlight_CHIP_front);
             }},
        {.name = "capture_front_id_uploading",
         .route = kFrontRoute,
         .before = twoCameras,
         .after =
             [](Scene& s) {
               cameraShowsCard(s, C::valid_front_chip);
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
               cameraShowsCard(s, C::valid_back_chip);
             }},
        {.name = "capture_back_id_en_out_of_frame",
         .route = kFrontRoute,
         .before = english,
         .after =
             [](Scene& s) {
               openBackPage(s);
               cameraShowsCard(s, C::invalid_background);
               rejected(s.state<CaptureBackIDNotifier>(), C::invalid_background);
             }},
    });

}  // namespace
}  // namespace ekyc::screens
