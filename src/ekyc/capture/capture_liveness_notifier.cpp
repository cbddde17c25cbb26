#include "capture/capture_liveness_notifier.h"

namespace ekyc {

CaptureLivenessNotifier::CaptureLivenessNotifier(QObject* parent) : QObject(parent) {}

}  // namespace ekyc
