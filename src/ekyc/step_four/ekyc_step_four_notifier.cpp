#include "step_four/ekyc_step_four_notifier.h"

namespace ekyc {

EKycStepFourNotifier::EKycStepFourNotifier(QObject* parent) : QObject(parent) {}

}  // namespace ekyc
