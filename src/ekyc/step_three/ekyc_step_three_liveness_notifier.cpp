#include "step_three/ekyc_step_three_liveness_notifier.h"

namespace ekyc {

EKycStepThreeLivenessNotifier::EKycStepThreeLivenessNotifier(Services& services, QObject* parent) : QObject(parent), services_(services) {}

}  // namespace ekyc
