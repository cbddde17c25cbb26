#pragma once
// The window's page stack: the navigator behind NavigatorHelper.  It keeps one
// entry per open page (route name, empty for generator pages) and asks the QML
// StackView to push, replace or pop pages; covered pages stay alive and keep
// their state.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <vector>

#include "helpers/navigator.h"

namespace ekyc::ui {

// What to build for a route name: the QML page and its properties.
struct PageSpec {
  QString routeName;   // empty for pages built by the generator
  QString url;
  QVariantMap properties;
};

// Resolves a route name to its page (table routes, OTP pages, "no route").
PageSpec resolvePage(const QString& name);
// The url of a file of the QML module ("step_two/EKycStepTwo.qml").
QString pageUrl(const QString& qmlFile);

class PageStack : public QObject, public Navigator {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("provided by EkycApp")
  Q_PROPERTY(int depth READ depth NOTIFY changed)
  Q_PROPERTY(QString topRouteName READ topRouteName NOTIFY changed)
  Q_PROPERTY(QStringList routeNames READ routeNames NOTIFY changed)
public:
  explicit PageStack(QObject* parent = nullptr);

  void push(const QString& name, const QVariant& args) override;
  void replace(const QString& name, const QVariant& args) override;
  void pop() override;
  void popUntil(const QString& name) override;
  void pushWithCallback(const QString& name, const QVariant& args, std::function<void()> onClosed) override;

  int depth() const { return static_cast<int>(entries_.size()); }
  QString topRouteName() const override { return entries_.empty() ? QString() : entries_.back().routeName; }
  QStringList routeNames() const;
  // Screen url of the top page (tests).
  QString topUrl() const { return entries_.empty() ? QString() : entries_.back().url; }

  // The system back action: the page's own handler when one is set and takes
  // it, else the top page closes (not recorded in the history).
  Q_INVOKABLE void systemBack();
  bool takeSystemBack() override;
  // A page that runs its own back handler on the system back action (the
  // partner front capture and face capture).  handler returns whether it took the action; it
  // is forgotten when owner is destroyed or another handler is set.
  void setSystemBackHandler(QObject* owner, std::function<bool()> handler);
  // Opens a page of the QML module that has no route name (qmlFile relative to
  // the module, e.g. "step_two/FeeDetailModal.qml"); the history is not touched.
  Q_INVOKABLE void pushPage(const QString& qmlFile);
  // Replaces the top page by such a page; the history is not touched.
  Q_INVOKABLE void replacePage(const QString& qmlFile);

signals:
  void changed();
  // Requests to the QML StackView.
  void pushRequested(const QString& url, const QVariantMap& properties);
  void replaceRequested(const QString& url, const QVariantMap& properties);
  void popRequested(int count);

private:
  struct Entry {
    QString routeName;
    QString url;
    std::function<void()> onClosed;
  };
  void pushEntry(const QString& name, std::function<void()> onClosed);
  void popCount(int count);
  std::vector<Entry> entries_;
  QPointer<QObject> backOwner_;
  std::function<bool()> backHandler_;
};

}  // namespace ekyc::ui
