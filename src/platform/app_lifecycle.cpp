/*
 * Maps Qt application states onto AppLifecycleState through set(), which emits changed only when
 * the state really changes.
 */
#include "platform/app_lifecycle.h"

#include <QGuiApplication>

namespace ekyc::platform {

void AppLifecycle::follow(QGuiApplication& app) {
  auto apply = [this](Qt::ApplicationState s) {
    switch (s) {
      case Qt::ApplicationActive: set(AppLifecycleState::Resumed); break;
      case Qt::ApplicationInactive: set(AppLifecycleState::Inactive); break;
      case Qt::ApplicationHidden: set(AppLifecycleState::Paused); break;
      case Qt::ApplicationSuspended: set(AppLifecycleState::Detached); break;
    }
  };
  connect(&app, &QGuiApplication::applicationStateChanged, this, apply);
  // Applies the current state at once, because the signal fires only on later changes.
  apply(app.applicationState());
}

}  // namespace ekyc::platform
