#pragma once
// State of step four (additional information, services, submission); fields arrive with those screens.
#include <QObject>
#include <QString>

namespace ekyc {

class Services;

class EKycStepFourNotifier : public QObject {
  Q_OBJECT
public:
  explicit EKycStepFourNotifier(Services& services, QObject* parent = nullptr);

signals:
  void changed();

private:
  Services& services_;
};

}  // namespace ekyc
