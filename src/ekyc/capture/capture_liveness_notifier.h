#pragma once
// State of the partner face capture; fields arrive with that screen.
#include <QObject>
#include <QString>

namespace ekyc {

class Services;

class CaptureLivenessNotifier : public QObject {
  Q_OBJECT
public:
  explicit CaptureLivenessNotifier(Services& services, QObject* parent = nullptr);

signals:
  void changed();

private:
  Services& services_;
};

}  // namespace ekyc
