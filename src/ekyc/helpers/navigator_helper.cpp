#include "helpers/navigator_helper.h"

#include "common/log.h"
#include "helpers/navigator.h"

namespace ekyc {
namespace {

struct State {
  Navigator* navigator = nullptr;
  QStringList history;
};

State& state() {
  static State s;
  return s;
}

Navigator* nav(const char* op, const QString& name) {
  Navigator* n = state().navigator;
  if (!n) EKYC_LOG(Warning) << "no navigator for " << op << " " << name.toStdString();
  return n;
}

}  // namespace

void NavigatorHelper::setNavigator(Navigator* navigator) { state().navigator = navigator; }
Navigator* NavigatorHelper::navigator() { return state().navigator; }

void NavigatorHelper::addRoute(const QString& name) { state().history.append(name); }

bool NavigatorHelper::contains(const QString& name) { return state().history.contains(name); }

void NavigatorHelper::pushNamed(const QString& name, const QVariant& args) {
  state().history.append(name);
  if (Navigator* n = nav("push", name)) n->push(name, args);
}

void NavigatorHelper::pushReplacementNamed(const QString& name, const QVariant& args) {
  if (!state().history.isEmpty()) state().history.removeLast();
  state().history.append(name);
  if (Navigator* n = nav("replace", name)) n->replace(name, args);
}

void NavigatorHelper::pop() {
  if (!state().history.isEmpty()) state().history.removeLast();
  if (Navigator* n = nav("pop", {})) n->pop();
}

void NavigatorHelper::popUntil(const QString& name) {
  QStringList& h = state().history;
  while (!h.isEmpty() && h.last() != name) h.removeLast();
  if (Navigator* n = nav("popUntil", name)) n->popUntil(name);
}

void NavigatorHelper::pushNamedWithCallback(std::function<void()> callback) {
  state().history.append(kStepFourPointOne);
  if (Navigator* n = nav("push", kStepFourPointOne))
    n->pushWithCallback(kStepFourPointOne, QVariant(QString(QLatin1String(""))), std::move(callback));
}

QStringList NavigatorHelper::history() { return state().history; }

void NavigatorHelper::resetForTesting() { state().history.clear(); }

}  // namespace ekyc
