/*
 * Turns route names into the QML page url and initial properties that the page stack pushes, every
 * url under the module's qrc base.
 */
#include "shell/routes.h"
#include "ui/page_stack.h"

namespace ekyc::ui {

namespace {
const QString kBase = QStringLiteral("qrc:/qt/qml/Ekyc/");
}  // namespace

QString pageUrl(const QString& qmlFile) { return kBase + qmlFile; }

// The route kind picks the page. OTP routes get their OTP kind as "kind". Unknown names open
// NoRoutePage with the asked name. Table screens without a QML file open PlaceholderPage with
// route and screen names.
PageSpec resolvePage(const QString& name) {
  const RouteTarget target = resolveRoute(name);
  PageSpec spec;
  spec.routeName = target.routeName;
  switch (target.kind) {
    case RouteTarget::Kind::Otp:
      spec.url = kBase + target.qml;
      spec.properties.insert(QStringLiteral("kind"), target.otpKind);
      break;
    case RouteTarget::Kind::NotFound:
      spec.url = kBase + QStringLiteral("ui/qml/NoRoutePage.qml");
      spec.properties.insert(QStringLiteral("askedName"), name);
      break;
    case RouteTarget::Kind::Screen:
      if (!target.qml.isEmpty()) {
        spec.url = kBase + target.qml;
      } else {
        // A page of the table that is not drawn yet shows its route name.
        spec.url = kBase + QStringLiteral("ui/qml/PlaceholderPage.qml");
        spec.properties.insert(QStringLiteral("routeName"), target.routeName);
        spec.properties.insert(QStringLiteral("screenName"), target.screen);
      }
      break;
  }
  return spec;
}

}  // namespace ekyc::ui
