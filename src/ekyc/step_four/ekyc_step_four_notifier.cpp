#include "step_four/ekyc_step_four_notifier.h"

namespace ekyc {

EKycStepFourNotifier::EKycStepFourNotifier(Services& services, QObject* parent) : QObject(parent), services_(services) {}

}  // namespace ekyc
