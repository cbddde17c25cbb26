/*
 * Keeps the single non-200 failure text, built once, and shows it as a notice for readAnswerInto.
 */
#include "api/step_call.h"

#include "core/services.h"

namespace ekyc::api::detail {

const QString& statusFailureMessage() {
  static const QString message = QStringLiteral("Đã có lỗi xảy ra vui lòng thử lại sau");
  return message;
}

void showStatusNotice(Services& services) { services.notices().show(statusFailureMessage()); }

}  // namespace ekyc::api::detail
