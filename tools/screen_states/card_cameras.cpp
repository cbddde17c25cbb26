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
  const QWindowList windows = QGuiApplication::topLevelWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if (auto* quick = qobject_cast<QQuickWindow*>(*it))
      if (auto* logic = quick->contentItem()->findChild<CardCapturePage*>()) return logic;
  return nullptr;
}

}  // namespace

void cameraShowsCard(Scene& s, ekyc_sdk::CardValidationClass cardClass) {
  s.tick(0);
  CardCapturePage* logic = shownCapturePage();
  auto* controller = logic ? qobject_cast<platform::SimulatedCameraController*>(logic->controller()) : nullptr;
  auto* cameras = dynamic_cast<platform::SimulatedCameraService*>(&s.services.cameras());
  if (!controller || !cameras) return;
  demo::SceneGeometry g;
  g.picture = controller->uprightSize();
  g.screen = logic->screenSize();
  g.window = logic->captureFrame();
  cameras->scene(kCardBackCamera.name).showPicture(demo::cardScene(cardClass, g));
  s.tick(40);
}

}  // namespace ekyc::screens
