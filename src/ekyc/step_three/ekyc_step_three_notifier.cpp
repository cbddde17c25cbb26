#include "step_three/ekyc_step_three_notifier.h"

namespace ekyc {

EKycStepThreeNotifier::EKycStepThreeNotifier(QObject* parent) : QObject(parent) {}

}  // namespace ekyc
