#pragma once
// A navigator that records what it was asked, as "push /x", "replace /x",
// "pop", "popUntil /x", "pushWithCallback /x", and can close a page opened
// with a callback.  Attached to the current services for its lifetime.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include "core/services.h"
#include "helpers/navigator.h"

namespace ekyc::testing {

class RecordingNavigator : public Navigator {
public:
  explicit RecordingNavigator(Services& services = Services::current()) : services_(services) {
    services_.navigation().setNavigator(this);
  }
  ~RecordingNavigator() override {
    if (services_.navigation().navigator() == this) services_.navigation().setNavigator(nullptr);
  }

  QStringList ops;
  std::vector<QVariant> args;  // arguments of push / replace / pushWithCallback, in order
  std::vector<std::function<void()>> closeCallbacks;

  void push(const QString& name, const QVariant& a) override {
    ops << QStringLiteral("push ") + name;
    args.push_back(a);
  }
  void replace(const QString& name, const QVariant& a) override {
    ops << QStringLiteral("replace ") + name;
    args.push_back(a);
  }
  void pop() override { ops << QStringLiteral("pop"); }
  void popUntil(const QString& name) override { ops << QStringLiteral("popUntil ") + name; }
  QString topRouteName() const override { return {}; }
  void pushWithCallback(const QString& name, const QVariant& a, std::function<void()> onClosed) override {
    ops << QStringLiteral("pushWithCallback ") + name;
    args.push_back(a);
    closeCallbacks.push_back(std::move(onClosed));
  }
  // Closes the last page opened with a callback.
  void closeCallbackPage() {
    if (closeCallbacks.empty()) return;
    auto cb = std::move(closeCallbacks.back());
    closeCallbacks.pop_back();
    if (cb) cb();
  }

private:
  Services& services_;
};

}  // namespace ekyc::testing
