#include "step_one/ekyc_step_one_notifier.h"

namespace ekyc {

EKycStepOneNotifier::EKycStepOneNotifier(QObject* parent) : QObject(parent) {}

void EKycStepOneNotifier::setPartnerCode(const QString& code) {
  m_partnerCode = code;
  emit changed();
}

}  // namespace ekyc
