#pragma once
// A page stack without drawing, for tests of the shell: pages are built from
// the route table and generator, the splash page gets its logic object, and
// every change is reported.  Attaches itself as the navigator of the services
// it is given for its lifetime.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "helpers/navigator.h"
#include "shell/routes.h"

namespace ekyc {

class Services;

class HeadlessNavigator : public QObject, public Navigator {
  Q_OBJECT
public:
  explicit HeadlessNavigator(Services& services, QObject* parent = nullptr);
  ~HeadlessNavigator() override;

  void push(const QString& name, const QVariant& args) override;
  void replace(const QString& name, const QVariant& args) override;
  void pop() override;
  void popUntil(const QString& name) override;
  void pushWithCallback(const QString& name, const QVariant& args, std::function<void()> onClosed) override;
  QString topRouteName() const override { return pages_.empty() ? QString() : pages_.back().target.routeName; }

  int depth() const { return static_cast<int>(pages_.size()); }
  const RouteTarget* top() const { return pages_.empty() ? nullptr : &pages_.back().target; }
  // "/step_one (EKycStepOne)", "EKycOtp OTP_STEP_ONE", "No route defined for /x".
  static QString describe(const RouteTarget& target);
  QString describeTop() const;
  QStringList describeStack() const;

signals:
  void topChanged(const QString& description);

private:
  struct Page {
    RouteTarget target;
    std::function<void()> onClosed;
    std::unique_ptr<QObject> logic;  // the splash logic for "/"
  };
  Page build(const QString& name, const QVariant& args);
  void closeTop();
  void announce();
  Services& services_;
  std::vector<Page> pages_;
};

}  // namespace ekyc
