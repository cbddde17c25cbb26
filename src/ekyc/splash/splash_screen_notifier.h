#pragma once
// State object of the splash; holds no data.  setAppInForeground() notifies listeners when the module closes back to the splash.
#include <QObject>
#include <QString>

namespace ekyc {

class SplashScreenNotifier : public QObject {
  Q_OBJECT
public:
  explicit SplashScreenNotifier(QObject* parent = nullptr);

  void setAppInForeground() { emit changed(); }

signals:
  void changed();
};

}  // namespace ekyc
