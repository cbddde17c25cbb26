#include "capture/capture_back_id_notifier.h"

namespace ekyc {

CaptureBackIDNotifier::CaptureBackIDNotifier(Services& services, QObject* parent) : QObject(parent), services_(services) {}

}  // namespace ekyc
