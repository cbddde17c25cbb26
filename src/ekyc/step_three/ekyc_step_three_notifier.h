#pragma once
// State of step three (ID card capture and review); fields arrive with those screens.
#include <QObject>
#include <QString>

namespace ekyc {

class EKycStepThreeNotifier : public QObject {
  Q_OBJECT
public:
  explicit EKycStepThreeNotifier(QObject* parent = nullptr);

signals:
  void changed();
};

}  // namespace ekyc
