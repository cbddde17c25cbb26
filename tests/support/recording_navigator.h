#pragma once
// A navigator that records what it was asked, as "push /x", "replace /x",
// "pop", "popUntil /x", "pushWithCallback /x", and can close a page opened
// with a callback.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include "helpers/navigator.h"
#include "helpers/navigator_helper.h"

namespace ekyc::testing {

class RecordingNavigator : public Navigator {
public:
  RecordingNavigator() { NavigatorHelper::setNavigator(this); }
  ~RecordingNavigator() override {
    if (NavigatorHelper::navigator() == this) NavigatorHelper::setNavigator(nullptr);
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
};

}  // namespace ekyc::testing
