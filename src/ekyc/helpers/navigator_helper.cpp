/*
 * Keeps a route-name history alongside whichever navigator is set: each Navigation operation first
 * updates the history, then forwards to the navigator, logging a warning when none is set.
 * NavigatorHelper's static calls forward to the current services' Navigation, so they act on
 * whichever services object is current at the moment of the call.
 */
#include "helpers/navigator_helper.h"

#include "common/log.h"
#include "core/services.h"
#include "helpers/navigator.h"

namespace ekyc {

Navigator* Navigation::use(const char* op, const QString& name) const {
  if (!navigator_) EKYC_LOG(Warning) << "no navigator for " << op << " " << name.toStdString();
  return navigator_;
}

// Records a name without opening any page, so contains answers for it though the navigator never
// saw it.
void Navigation::addRoute(const QString& name) { history_.append(name); }

bool Navigation::contains(const QString& name) const { return history_.contains(name); }

void Navigation::pushNamed(const QString& name, const QVariant& args) {
  history_.append(name);
  if (Navigator* n = use("push", name)) n->push(name, args);
}

void Navigation::pushReplacementNamed(const QString& name, const QVariant& args) {
  // On an empty history this only appends.
  if (!history_.isEmpty()) history_.removeLast();
  history_.append(name);
  if (Navigator* n = use("replace", name)) n->replace(name, args);
}

void Navigation::pop() {
  if (!history_.isEmpty()) history_.removeLast();
  if (Navigator* n = use("pop", {})) n->pop();
}

void Navigation::popUntil(const QString& name) {
  while (!history_.isEmpty() && history_.last() != name) history_.removeLast();
  if (Navigator* n = use("popUntil", name)) n->popUntil(name);
}

void Navigation::pushNamedWithCallback(std::function<void()> callback) {
  history_.append(kStepFourPointOne);
  if (Navigator* n = use("push", kStepFourPointOne))
    n->pushWithCallback(kStepFourPointOne, QVariant(QString(QLatin1String(""))), std::move(callback));
}

namespace {
Navigation& nav() { return Services::current().navigation(); }
}  // namespace

void NavigatorHelper::addRoute(const QString& name) { nav().addRoute(name); }
bool NavigatorHelper::contains(const QString& name) { return nav().contains(name); }
void NavigatorHelper::pushNamed(const QString& name, const QVariant& args) { nav().pushNamed(name, args); }
void NavigatorHelper::pushReplacementNamed(const QString& name, const QVariant& args) {
  nav().pushReplacementNamed(name, args);
}
void NavigatorHelper::pop() { nav().pop(); }
void NavigatorHelper::popUntil(const QString& name) { nav().popUntil(name); }
void NavigatorHelper::pushNamedWithCallback(std::function<void()> callback) {
  nav().pushNamedWithCallback(std::move(callback));
}
QStringList NavigatorHelper::history() { return nav().history(); }

}  // namespace ekyc
