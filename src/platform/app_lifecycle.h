#pragma once
// The app's lifecycle as the capture pages react to it: a camera is released
// when the app becomes inactive and set up again when it is resumed.
// follow(app) tracks a QGuiApplication's state; tests and the demo call set().
#include <QObject>

class QGuiApplication;

namespace ekyc::platform {

enum class AppLifecycleState { Resumed, Inactive, Paused, Detached };

class AppLifecycle : public QObject {
  Q_OBJECT
public:
  explicit AppLifecycle(QObject* parent = nullptr) : QObject(parent) {}

  AppLifecycleState state() const { return state_; }
  // Reports a new state (nothing when it is the current one).
  void set(AppLifecycleState state) {
    if (state == state_) return;
    state_ = state;
    emit changed(state);
  }
  // Follows the application's state from now on (active: resumed; inactive;
  // hidden: paused; suspended: detached).
  void follow(QGuiApplication& app);

signals:
  void changed(ekyc::platform::AppLifecycleState state);

private:
  AppLifecycleState state_ = AppLifecycleState::Resumed;
};

}  // namespace ekyc::platform
