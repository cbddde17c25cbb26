#pragma once
// The page navigator NavigatorHelper drives: the QML page stack in the app,
// a headless stack or a recording fake in tests.  Route names are
// resolved through the route table and generator (shell/routes.h).
#include <QString>
#include <QVariant>
#include <functional>

namespace ekyc {

class Navigator {
public:
  virtual ~Navigator() = default;
  virtual void push(const QString& name, const QVariant& args) = 0;
  // Replaces the current page by the page of name.
  virtual void replace(const QString& name, const QVariant& args) = 0;
  // Closes the current page; does nothing when there is nothing to close.
  virtual void pop() = 0;
  // Closes pages until the top page's route name equals name, stopping at the first page.
  virtual void popUntil(const QString& name) = 0;
  // Pushes the page of name and calls onClosed (no arguments) when that page closes.
  virtual void pushWithCallback(const QString& name, const QVariant& args, std::function<void()> onClosed) = 0;
  // Route name of the page on top ("" for pages of the generator or no page).
  virtual QString topRouteName() const = 0;
  // Offers the system back action to the page on top: true when the page's
  // own back handler took it (its clean-up, then its way out).
  virtual bool takeSystemBack() { return false; }
};

}  // namespace ekyc
