/*
 * Holds a card picture before a capture page once its camera and engine are ready, lets frames
 * arrive, presses, and waits for the page's verdict; it returns false at the first step that
 * fails.
 */
#include "card_press.h"

#include "card_cameras.h"
#include "step_three/card_capture_page.h"

namespace ekyc::demo {

bool showCardAndPress(Services& services, CardCapturePage& page, ekyc_sdk::CardValidationClass shown,
                      const QString& what, const std::function<void()>& press, const WalkHooks& hooks,
                      int timeoutMs) {
  if (!hooks.waitUntil([&] { return page.isCameraInitialized() && page.isEngineReady(); }, timeoutMs)) return false;
  if (!screens::showCardToPage(services, page, shown)) return false;
  // A predicate that never holds makes this a plain 200 ms run of the event loop.
  hooks.waitUntil([] { return false; }, 200);  // frames of the new picture
  hooks.say(QStringLiteral("camera shows %1; user presses the capture control").arg(what));
  bool shownVerdict = false;
  // Connected before press() so a verdict emitted during the press still counts; it is
  // disconnected before the lambda's captured local goes away.
  const QMetaObject::Connection c =
      QObject::connect(&page, &CardCapturePage::verdictShown, [&] { shownVerdict = true; });
  press();
  const bool ok = hooks.waitUntil([&] { return shownVerdict; }, timeoutMs);
  QObject::disconnect(c);
  return ok;
}

}  // namespace ekyc::demo
