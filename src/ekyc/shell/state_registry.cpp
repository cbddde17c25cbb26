#include "shell/state_registry.h"

#include "capture/capture_back_id_notifier.h"
#include "capture/capture_front_id_notifier.h"
#include "capture/capture_liveness_notifier.h"
#include "common/log.h"
#include "ekyc_otp/ekyc_otp_notifier.h"
#include "splash/splash_screen_notifier.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"
#include "step_three/ekyc_step_three_notifier.h"
#include "step_two/ekyc_step_two_notifier.h"
#include "step_two/fee_detail_modal_notifier.h"

namespace ekyc {

StateRegistry::StateRegistry(Services& services) : services_(services) {
  add<SplashScreenNotifier>("SplashScreenNotifier");
  add<EKycStepOneNotifier>("EKycStepOneNotifier");
  add<EKycOTPNotifier>("EKycOTPNotifier");
  add<FeeDetailModalNotifier>("FeeDetailModalNotifier");
  add<EKycStepTwoNotifier>("EKycStepTwoNotifier");
  add<EKycStepFourNotifier>("EKycStepFourNotifier");
  add<EKycStepThreeNotifier>("EKycStepThreeNotifier");
  add<EKycStepThreeLivenessNotifier>("EKycStepThreeLivenessNotifier");
  add<CaptureFrontIDNotifier>("CaptureFrontIDNotifier");
  add<CaptureBackIDNotifier>("CaptureBackIDNotifier");
  add<CaptureLivenessNotifier>("CaptureLivenessNotifier");
}

// Objects go in reverse table order: later rows may use earlier ones.
StateRegistry::~StateRegistry() {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) it->object.reset();
}

QObject* StateRegistry::lookup(std::type_index type) {
  for (Entry& e : entries_) {
    if (e.type != type) continue;
    if (!e.object) e.object = e.make(services_);
    return e.object.get();
  }
  return nullptr;
}

QObject* StateRegistry::adopt(std::type_index type, std::unique_ptr<QObject> object) {
  EKYC_LOG(Warning) << "state object " << type.name() << " is not in the registry's table";
  entries_.push_back({QString::fromLatin1(type.name()), type, {}, std::move(object)});
  return entries_.back().object.get();
}

QObject* StateRegistry::byName(const QString& typeName) {
  for (Entry& e : entries_)
    if (e.name == typeName) return lookup(e.type);
  return nullptr;
}

bool StateRegistry::isCreated(const QString& typeName) const {
  for (const Entry& e : entries_)
    if (e.name == typeName) return e.object != nullptr;
  return false;
}

QStringList StateRegistry::typeNames() const {
  QStringList out;
  for (const Entry& e : entries_) out << e.name;
  return out;
}

}  // namespace ekyc
