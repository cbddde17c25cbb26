/*
 * Routes alerts from state objects to one process-wide presenter held as a plain pointer; without
 * a presenter an alert is logged by key and dropped.
 */
#include "ui/alerts.h"

#include "common/log.h"

namespace ekyc::ui {

namespace {
AlertPresenter* g_presenter = nullptr;
}

void Alerts::setPresenter(AlertPresenter* presenter) { g_presenter = presenter; }
AlertPresenter* Alerts::presenter() { return g_presenter; }

void Alerts::show(const AlertSpec& spec) {
  if (!g_presenter) {
    EKYC_LOG(Warning) << "alert without a presenter: " << spec.key.toStdString();
    return;
  }
  g_presenter->showAlert(spec);
}

}  // namespace ekyc::ui
