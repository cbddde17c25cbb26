#pragma once
// State of the partner ID-card back capture; fields arrive with that screen.
#include <QObject>
#include <QString>

namespace ekyc {

class CaptureBackIDNotifier : public QObject {
  Q_OBJECT
public:
  explicit CaptureBackIDNotifier(QObject* parent = nullptr);

signals:
  void changed();
};

}  // namespace ekyc
