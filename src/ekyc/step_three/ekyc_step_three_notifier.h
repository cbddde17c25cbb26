#pragma once
// State of step three (ID card capture and review); fields arrive with those screens.
#include <QObject>
#include <QString>

namespace ekyc {

class Services;

class EKycStepThreeNotifier : public QObject {
  Q_OBJECT
public:
  explicit EKycStepThreeNotifier(Services& services, QObject* parent = nullptr);

signals:
  void changed();

private:
  Services& services_;
};

}  // namespace ekyc
