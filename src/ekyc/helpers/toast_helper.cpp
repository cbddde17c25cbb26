#include "helpers/toast_helper.h"

#include "common/log.h"
#include "core/services.h"
#include "helpers/notice_presenter.h"
#include "platform/scheduler.h"

namespace ekyc {

// The top sheet has closed (timer or user): clear the flag, then call back.
void Notices::topSheetClosed() {
  isShowing_ = false;
  if (sheets_.empty()) return;
  auto callback = std::move(sheets_.back().onClosed);
  sheets_.pop_back();
  if (callback) callback();
}

void Notices::open(const QString& message, bool error, int timeoutMs, std::function<void()> onClosed) {
  isShowing_ = true;
  sheets_.push_back({std::move(onClosed)});
  if (presenter_)
    presenter_->open(message, error);
  else
    EKYC_LOG(Info) << "notice" << (error ? " (error)" : "") << ": " << message.toStdString();
  scheduler_.setTimeout(
      [this] {
        if (!isShowing_) return;
        if (presenter_) presenter_->close();
        topSheetClosed();
      },
      timeoutMs);
}

void Notices::show(const QString& message, bool error, int timeoutMs) { open(message, error, timeoutMs, {}); }

void Notices::showErrorWithCallback(std::function<void()> callback) {
  open(kTooManyAttemptsMessage, true, 2000, std::move(callback));
}

void Notices::sheetClosed() { topSheetClosed(); }

namespace {
Notices& notices() { return Services::current().notices(); }
}  // namespace

void ToastHelper::show(const QString& message, bool error, int timeoutMs) { notices().show(message, error, timeoutMs); }
void ToastHelper::showError(const QString& message) { notices().showError(message); }
void ToastHelper::showErrorWithCallback(std::function<void()> callback) {
  notices().showErrorWithCallback(std::move(callback));
}
bool ToastHelper::isShowing() { return notices().isShowing(); }

}  // namespace ekyc
