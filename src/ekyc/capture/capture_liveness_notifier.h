#pragma once
// State of the partner face capture; fields arrive with that screen.
#include <QObject>
#include <QString>

namespace ekyc {

class CaptureLivenessNotifier : public QObject {
  Q_OBJECT
public:
  explicit CaptureLivenessNotifier(QObject* parent = nullptr);

signals:
  void changed();
};

}  // namespace ekyc
