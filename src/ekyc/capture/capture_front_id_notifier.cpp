#include "capture/capture_front_id_notifier.h"

namespace ekyc {

CaptureFrontIDNotifier::CaptureFrontIDNotifier(QObject* parent) : QObject(parent) {}

}  // namespace ekyc
