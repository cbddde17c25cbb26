// The window's own parts: the splash, notices, the loading overlay, the page
// of a route not drawn yet and the page of an unknown name.
#include "helpers/toast_helper.h"
#include "screen_states.h"
#include "shell/routes.h"

namespace ekyc::screens {
namespace {

// A route of the table whose page is not drawn yet ("" once all are).
QString firstPlaceholderRoute() {
  for (const RouteEntry& e : kRouteTable)
    if (!e.qml) return QString::fromLatin1(e.name);
  return {};
}

const ScreenStates kStates(
    "shell",
    {
        {.name = "splash", .route = "/"},
        {.name = "notice_error",
         .route = "/step_one",
         .after = [](Scene&) {
           ToastHelper::showError(QStringLiteral("Quý khách thực hiện quá số lần cho phép, vui lòng thực hiện lại."));
         }},
        {.name = "notice_plain",
         .route = "/step_one",
         .after = [](Scene&) { ToastHelper::show(QStringLiteral("Đã có lỗi xảy ra vui lòng thử lại sau")); }},
        {.name = "loading_overlay", .route = "/step_one", .after = [](Scene& s) { s.services.overlay().show(); }},
        {.name = "placeholder", .route = firstPlaceholderRoute()},
        {.name = "no_route", .route = "/nowhere"},
    });

}  // namespace
}  // namespace ekyc::screens
