#pragma once
// State of the step-three face video; fields arrive with that screen.
#include <QObject>
#include <QString>

namespace ekyc {

class EKycStepThreeLivenessNotifier : public QObject {
  Q_OBJECT
public:
  explicit EKycStepThreeLivenessNotifier(QObject* parent = nullptr);

signals:
  void changed();
};

}  // namespace ekyc
