/*
 * Passes alert specs to the current services' presenter; without one, the alert's key is logged
 * and the alert is dropped.
 */
#include "helpers/dialogs.h"

#include "common/log.h"
#include "core/services.h"

namespace ekyc {

void Dialogs::show(const AlertSpec& spec) {
  if (!presenter_) {
    EKYC_LOG(Warning) << "alert without a presenter: " << spec.key.toStdString();
    return;
  }
  presenter_->showAlert(spec);
}

void Alerts::show(const AlertSpec& spec) { Services::current().dialogs().show(spec); }

}  // namespace ekyc
