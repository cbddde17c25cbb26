/*
 * Resolves a route name: first a linear exact-match scan of the table, then the two OTP names;
 * anything else becomes a NotFound target whose text names the route.
 */
#include "shell/routes.h"

namespace ekyc {

const RouteEntry* findRoute(const QString& name) {
  for (const RouteEntry& e : kRouteTable)
    if (name == QLatin1String(e.name)) return &e;
  return nullptr;
}

RouteTarget resolveRoute(const QString& name, const QVariant& arguments) {
  RouteTarget t;
  if (const RouteEntry* e = findRoute(name)) {
    t.kind = RouteTarget::Kind::Screen;
    t.routeName = name;
    t.screen = QString::fromLatin1(e->screen);
    t.getsCameras = e->getsCameras;
    // A row with a null qml leaves qml empty, which means a placeholder page.
    if (e->qml) t.qml = QString::fromLatin1(e->qml);
    t.arguments = arguments;
    return t;
  }
  if (name == QLatin1String("/otp_step_one") || name == QLatin1String("/otp_step_four")) {
    // The OTP target sets no routeName and drops the given arguments.
    t.kind = RouteTarget::Kind::Otp;
    t.screen = QStringLiteral("EKycOtp");
    t.qml = QString::fromLatin1(kOtpPageQml);
    t.otpKind = name == QLatin1String("/otp_step_one") ? QStringLiteral("OTP_STEP_ONE") : QStringLiteral("OTP_STEP_FOUR");
    return t;
  }
  t.kind = RouteTarget::Kind::NotFound;
  t.text = QStringLiteral("No route defined for ") + name;
  return t;
}

}  // namespace ekyc
