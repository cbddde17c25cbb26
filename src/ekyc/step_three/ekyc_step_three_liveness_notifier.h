#pragma once
// State of the step-three face video; fields arrive with that screen.
#include <QObject>
#include <QString>

namespace ekyc {

class Services;

class EKycStepThreeLivenessNotifier : public QObject {
  Q_OBJECT
public:
  explicit EKycStepThreeLivenessNotifier(Services& services, QObject* parent = nullptr);

signals:
  void changed();

private:
  Services& services_;
};

}  // namespace ekyc
