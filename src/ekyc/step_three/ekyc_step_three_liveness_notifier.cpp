#include "step_three/ekyc_step_three_liveness_notifier.h"

namespace ekyc {

EKycStepThreeLivenessNotifier::EKycStepThreeLivenessNotifier(QObject* parent) : QObject(parent) {}

}  // namespace ekyc
