#include "step_two/ekyc_step_two_notifier.h"

namespace ekyc {

EKycStepTwoNotifier::EKycStepTwoNotifier(QObject* parent) : QObject(parent) {}

void EKycStepTwoNotifier::setLastStep(const QString& step) {
  m_lastStep = step;
  emit changed();
}

}  // namespace ekyc
