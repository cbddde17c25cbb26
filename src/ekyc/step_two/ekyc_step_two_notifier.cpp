#include "step_two/ekyc_step_two_notifier.h"

namespace ekyc {

EKycStepTwoNotifier::EKycStepTwoNotifier(Services& services, QObject* parent) : QObject(parent), services_(services) {}

void EKycStepTwoNotifier::setLastStep(const QString& step) {
  m_lastStep = step;
  emit changed();
}

}  // namespace ekyc
