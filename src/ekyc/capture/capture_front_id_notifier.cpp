#include "capture/capture_front_id_notifier.h"

namespace ekyc {

CaptureFrontIDNotifier::CaptureFrontIDNotifier(Services& services, QObject* parent) : QObject(parent), services_(services) {}

}  // namespace ekyc
