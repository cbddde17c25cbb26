#include "step_three/ekyc_step_three_notifier.h"

namespace ekyc {

EKycStepThreeNotifier::EKycStepThreeNotifier(Services& services, QObject* parent) : QObject(parent), services_(services) {}

}  // namespace ekyc
