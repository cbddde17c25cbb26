#pragma once
// Navigation by route name with a process-wide history of the names visited,
// so screens can ask whether a step is still behind them (contains) and go
// back to it (popUntil), else open it anew (pushReplacementNamed).
//
// The history changes only through these operations; it is never cleared by
// the module, so it also answers for steps visited in an earlier pass.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace ekyc {

class Navigator;

class NavigatorHelper {
public:
  static inline const QString kStepFourPointOne = QStringLiteral("/step_four_point_one");

  // The navigator in use (not owned); nullptr: only the history changes.
  static void setNavigator(Navigator* navigator);
  static Navigator* navigator();

  static void addRoute(const QString& name);
  static bool contains(const QString& name);
  static void pushNamed(const QString& name, const QVariant& args = {});
  // Drops the last history entry (if any), appends name, replaces the page.
  static void pushReplacementNamed(const QString& name, const QVariant& args = {});
  static void pop();
  // Trims the history back to the last occurrence of name (or empties it).
  static void popUntil(const QString& name);
  // Opens "/step_four_point_one" with an empty text as arguments; callback runs when it closes.
  static void pushNamedWithCallback(std::function<void()> callback);

  static QStringList history();
  static void resetForTesting();
};

}  // namespace ekyc
