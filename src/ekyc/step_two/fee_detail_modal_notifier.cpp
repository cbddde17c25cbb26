#include "step_two/fee_detail_modal_notifier.h"

namespace ekyc {

FeeDetailModalNotifier::FeeDetailModalNotifier(Services& services, QObject* parent) : QObject(parent), services_(services) {}

}  // namespace ekyc
