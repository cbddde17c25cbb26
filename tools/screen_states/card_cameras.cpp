/*
 * Makes the simulated back camera show a demo card picture fitted to the card capture page that is
 * on screen. cameraShowsCard lets the scene run one tick, finds the page through the top-level
 * windows and hands it to showCardToPage, which builds the picture from the controller's upright
 * size, the page's screen size and its capture frame. When no page is found, or the cameras or the
 * controller are not simulated, nothing is shown and no further tick is run.
 */
#include "card_cameras.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include "demo_cards.h"
#include "platform/simulated_camera.h"
#include "step_three/card_capture_page.h"

namespace ekyc::screens {
namespace {

// The logic of the card capture page on screen (wizard or partner).
CardCapturePage* shownCapturePage() {
  // The windows are walked from the end of the list, and the first one holding a capture page
  // wins.
  const QWindowList windows = QGuiApplication::topLevelWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if (auto* quick = qobject_cast<QQuickWindow*>(*it))
      if (auto* logic = quick->contentItem()->findChild<CardCapturePage*>()) return logic;
  return nullptr;
}

}  // namespace

bool showCardToPage(Services& services, CardCapturePage& page, ekyc_sdk::CardValidationClass cardClass) {
  auto* controller = qobject_cast<platform::SimulatedCameraController*>(page.controller());
  auto* cameras = dynamic_cast<platform::SimulatedCameraService*>(&services.cameras());
  if (!controller || !cameras) return false;
  demo::SceneGeometry g;
  g.picture = controller->uprightSize();
  g.screen = page.screenSize();
  g.window = page.captureFrame();
  cameras->scene(kCardBackCamera.name).showPicture(demo::cardScene(cardClass, g));
  return true;
}

void cameraShowsCard(Scene& s, ekyc_sdk::CardValidationClass cardClass) {
  // The first tick lets the page come up before the search; the later one lets it take frames of
  // the new picture.
  s.tick(0);
  CardCapturePage* logic = shownCapturePage();
  if (!logic || !showCardToPage(s.services, *logic, cardClass)) return;
  s.tick(40);
}

}  // namespace ekyc::screens
