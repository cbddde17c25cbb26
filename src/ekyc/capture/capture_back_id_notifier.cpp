#include "capture/capture_back_id_notifier.h"

namespace ekyc {

CaptureBackIDNotifier::CaptureBackIDNotifier(QObject* parent) : QObject(parent) {}

}  // namespace ekyc
