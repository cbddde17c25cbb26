/*
 * Runs the partner ID-card stage of the demo in real time, pressing cards in front of the
 * simulated back camera. It needs the simulated camera service; without it the stage is skipped
 * with true. It reopens the module on "/capture_front_id" with an OPEN_CARD config, passing the
 * partner URL to the host first. It then shows the back side on the front page, takes a snapshot,
 * shows the front, waits for the back page, and finally shows the back and waits for the splash.
 * The page lambda finds whichever capture page is present, and pressOn uses showCardAndPress to
 * show a card class and take the picture.
 */
#include "partner_id_walk.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>

#include "capture/capture_id_page.h"
#include "card_press.h"
#include "demo_host.h"
#include "helpers/navigator_helper.h"
#include "platform/simulated_camera.h"
#include "shell/module_root.h"
#include "ui/page_stack.h"
#include "ui/ui_services.h"
#include "ui/window_host.h"

namespace ekyc::demo {

bool partnerIdWalk(ModuleRoot& root, DemoHost& host, const QString& wizardConfig, const QString& partnerUrl,
                   const WalkHooks& hooks) {
  auto* cameras = dynamic_cast<platform::SimulatedCameraService*>(&root.services().cameras());
  if (!cameras) {
    hooks.say(QStringLiteral("partner ID capture skipped: the cameras are not simulated"));
    return true;
  }
  ui::PageStack& pages = *root.ui().pageStack();
  // Checks the front page and then the back page, and returns the CaptureIDPage logic of the first
  // one found in the window; when neither has one it returns null and the press counts as failed.
  auto page = [&]() -> CaptureIDPage* {
    for (const char* name : {"captureFrontIdPage", "captureBackIdPage"})
      if (QQuickItem* item = root.window().find(QString::fromLatin1(name)))
        if (auto* logic = item->findChild<CaptureIDPage*>()) return logic;
    return nullptr;
  };
  // The back camera looks at a card picture held in the page's frame; the customer presses.
  auto pressOn = [&](ekyc_sdk::CardValidationClass shown, const QString& what) {
    // Looked up again for every press, because the front page is replaced by the back page between
    // presses.
    CaptureIDPage* logic = page();
    // The press action calls takePicture on that page's logic; 10000 is the timeout passed on to
    // showCardAndPress.
    return logic && showCardAndPress(root.services(), *logic, shown, what, [logic] { logic->takePicture(); }, hooks,
                                     10000);
  };
  // The back page appearing in the window is the sign that the front was accepted.
  auto onBackPage = [&] { return root.window().find(QStringLiteral("captureBackIdPage")) != nullptr; };

  hooks.say(QStringLiteral("the host opens the module again, on the partner ID-card capture"));
  if (pages.topRouteName() != QLatin1String("/")) NavigatorHelper::pushNamed(QStringLiteral("/"));
  QJsonObject config = QJsonDocument::fromJson(wizardConfig.toUtf8()).object();
  config.insert(QStringLiteral("screen_id"), QStringLiteral("/capture_front_id"));
  config.insert(QStringLiteral("faceIdType"), QStringLiteral("CCCD"));
  config.insert(QStringLiteral("liveness_type"), QStringLiteral("OPEN_CARD"));
  // The partner URL goes to the host before the config message is sent.
  host.setPartnerSettings(partnerUrl);
  host.sendSetConfig(QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact)));
  if (!hooks.waitUntil([&] { return pages.topRouteName() == QLatin1String("/capture_front_id"); }, 10000)) {
    hooks.say(QStringLiteral("the partner front capture did not open"));
    return false;
  }
  // The back of the card is shown on the front page on purpose; a completed press is enough here,
  // and the front page should stay open for the wrong-side snapshot. Only a press that could not
  // be made ends the walk.
  if (!pressOn(ekyc_sdk::CardValidationClass::valid_back_chip, QStringLiteral("the back of the card"))) return false;
  hooks.snap(QStringLiteral("capture_front_id_wrong_side"));
  // The front counts as accepted only when the press succeeds and the back page then appears
  // within the wait.
  if (!pressOn(ekyc_sdk::CardValidationClass::valid_front_chip, QStringLiteral("the front of the chip card")) ||
      !hooks.waitUntil(onBackPage, 30000)) {
    hooks.say(QStringLiteral("the front was not accepted"));
    hooks.snap(QStringLiteral("capture_front_id_not_accepted"));
    return false;
  }
  hooks.snap(QStringLiteral("capture_back_id"));
  // An accepted back returns the module to "/", which ends the stage.
  if (!pressOn(ekyc_sdk::CardValidationClass::valid_back_chip, QStringLiteral("the back of the chip card")) ||
      !hooks.waitUntil([&] { return pages.topRouteName() == QLatin1String("/"); }, 30000)) {
    hooks.say(QStringLiteral("the back was not accepted"));
    hooks.snap(QStringLiteral("capture_back_id_not_accepted"));
    return false;
  }
  hooks.snap(QStringLiteral("splash_after_partner_id_capture"));
  return true;
}

}  // namespace ekyc::demo
