#pragma once
// State of the partner ID-card front capture; fields arrive with that screen.
#include <QObject>
#include <QString>

namespace ekyc {

class Services;

class CaptureFrontIDNotifier : public QObject {
  Q_OBJECT
public:
  explicit CaptureFrontIDNotifier(Services& services, QObject* parent = nullptr);

signals:
  void changed();

private:
  Services& services_;
};

}  // namespace ekyc
