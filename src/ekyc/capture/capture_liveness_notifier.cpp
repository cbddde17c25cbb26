#include "capture/capture_liveness_notifier.h"

namespace ekyc {

CaptureLivenessNotifier::CaptureLivenessNotifier(Services& services, QObject* parent) : QObject(parent), services_(services) {}

}  // namespace ekyc
