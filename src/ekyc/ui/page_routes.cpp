#include "shell/routes.h"
#include "ui/page_stack.h"

namespace ekyc::ui {

namespace {

const QString kBase = QStringLiteral("qrc:/qt/qml/Ekyc/");

// Screens drawn so far; every other screen of the table shows a placeholder
// with its route name until its page exists.
QString urlOfScreen(const QString& screen) {
  if (screen == QLatin1String("SplashScreen")) return kBase + QStringLiteral("splash/SplashScreen.qml");
  if (screen == QLatin1String("EKycStepOne")) return kBase + QStringLiteral("step_one/EKycStepOne.qml");
  if (screen == QLatin1String("EKycOtp")) return kBase + QStringLiteral("ekyc_otp/EKycOtp.qml");
  return {};
}

}  // namespace

PageSpec resolvePage(const QString& name) {
  const RouteTarget target = resolveRoute(name);
  PageSpec spec;
  spec.routeName = target.routeName;
  switch (target.kind) {
    case RouteTarget::Kind::Otp:
      spec.url = urlOfScreen(QStringLiteral("EKycOtp"));
      spec.properties.insert(QStringLiteral("kind"), target.otpKind);
      break;
    case RouteTarget::Kind::NotFound:
      spec.url = kBase + QStringLiteral("ui/qml/NoRoutePage.qml");
      spec.properties.insert(QStringLiteral("askedName"), name);
      break;
    case RouteTarget::Kind::Screen:
      spec.url = urlOfScreen(target.screen);
      if (spec.url.isEmpty()) {
        spec.url = kBase + QStringLiteral("ui/qml/PlaceholderPage.qml");
        spec.properties.insert(QStringLiteral("routeName"), target.routeName);
        spec.properties.insert(QStringLiteral("screenName"), target.screen);
      }
      break;
  }
  return spec;
}

}  // namespace ekyc::ui
