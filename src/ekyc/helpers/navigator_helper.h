#pragma once
// Navigation by route name with a history of the names visited, so screens
// can ask whether a step is still behind them (contains) and go back to it
// (popUntil), else open it anew (pushReplacementNamed).
//
// The history changes only through these operations; it is never cleared by
// the module, so it also answers for steps visited in an earlier pass.  One
// Navigation lives in the services object; NavigatorHelper's static
// operations forward to the current one.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace ekyc {

class Navigator;

class Navigation {
public:
  static inline const QString kStepFourPointOne = QStringLiteral("/step_four_point_one");

  // The navigator in use (not owned); nullptr: only the history changes.
  void setNavigator(Navigator* navigator) { navigator_ = navigator; }
  Navigator* navigator() const { return navigator_; }

  void addRoute(const QString& name);
  bool contains(const QString& name) const;
  void pushNamed(const QString& name, const QVariant& args = {});
  // Drops the last history entry (if any), appends name, replaces the page.
  void pushReplacementNamed(const QString& name, const QVariant& args = {});
  void pop();
  // Trims the history back to the last occurrence of name (or empties it).
  void popUntil(const QString& name);
  // Opens "/step_four_point_one" with an empty text as arguments; callback runs when it closes.
  void pushNamedWithCallback(std::function<void()> callback);

  const QStringList& history() const { return history_; }

private:
  Navigator* use(const char* op, const QString& name) const;
  Navigator* navigator_ = nullptr;
  QStringList history_;
};

// The design's static form: each operation runs on the current services' Navigation.
class NavigatorHelper {
public:
  static inline const QString kStepFourPointOne = Navigation::kStepFourPointOne;

  static void addRoute(const QString& name);
  static bool contains(const QString& name);
  static void pushNamed(const QString& name, const QVariant& args = {});
  static void pushReplacementNamed(const QString& name, const QVariant& args = {});
  static void pop();
  static void popUntil(const QString& name);
  static void pushNamedWithCallback(std::function<void()> callback);
  static QStringList history();
};

}  // namespace ekyc
