#pragma once
// State of the partner ID-card back capture; fields arrive with that screen.
#include <QObject>
#include <QString>

namespace ekyc {

class Services;

class CaptureBackIDNotifier : public QObject {
  Q_OBJECT
public:
  explicit CaptureBackIDNotifier(Services& services, QObject* parent = nullptr);

signals:
  void changed();

private:
  Services& services_;
};

}  // namespace ekyc
