#include "step_two/fee_detail_modal_notifier.h"

namespace ekyc {

FeeDetailModalNotifier::FeeDetailModalNotifier(QObject* parent) : QObject(parent) {}

}  // namespace ekyc
