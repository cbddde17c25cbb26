#pragma once
// State of step two (account number choice).
#include <QObject>
#include <QString>

namespace ekyc {

class Services;

class EKycStepTwoNotifier : public QObject {
  Q_OBJECT
public:
  explicit EKycStepTwoNotifier(Services& services, QObject* parent = nullptr);

  // The step at which an earlier registration stopped (resume rule).
  const QString& lastStep() const { return m_lastStep; }
  void setLastStep(const QString& step);

signals:
  void changed();

private:
  Services& services_;
  QString m_lastStep;
};

}  // namespace ekyc
