#include "ekyc_otp/ekyc_otp_notifier.h"

namespace ekyc {

EKycOTPNotifier::EKycOTPNotifier(QObject* parent) : QObject(parent) {}

}  // namespace ekyc
