#pragma once
// State object of the splash; holds no data.  setAppInForeground() notifies listeners when the module closes back to the splash.
#include <QObject>
#include <QString>

namespace ekyc {

class Services;

class SplashScreenNotifier : public QObject {
  Q_OBJECT
public:
  explicit SplashScreenNotifier(Services& services, QObject* parent = nullptr);

  void setAppInForeground() { emit changed(); }

signals:
  void changed();

private:
  Services& services_;
};

}  // namespace ekyc
