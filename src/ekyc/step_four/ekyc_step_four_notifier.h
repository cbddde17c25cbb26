#pragma once
// State of step four (additional information, services, submission); fields arrive with those screens.
#include <QObject>
#include <QString>

namespace ekyc {

class EKycStepFourNotifier : public QObject {
  Q_OBJECT
public:
  explicit EKycStepFourNotifier(QObject* parent = nullptr);

signals:
  void changed();
};

}  // namespace ekyc
