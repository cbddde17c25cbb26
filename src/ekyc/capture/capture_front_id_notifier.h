#pragma once
// State of the partner ID-card front capture; fields arrive with that screen.
#include <QObject>
#include <QString>

namespace ekyc {

class CaptureFrontIDNotifier : public QObject {
  Q_OBJECT
public:
  explicit CaptureFrontIDNotifier(QObject* parent = nullptr);

signals:
  void changed();
};

}  // namespace ekyc
