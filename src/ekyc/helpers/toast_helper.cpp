/*
 * Tracks the open notice sheets, each with an id, an auto-close timer and an optional callback. A
 * sheet leaves the list through closed, whether its timer fires or the presenter reports a user
 * close; only the timer path also asks the presenter to close the sheet. ToastHelper forwards each
 * call to the current services' Notices.
 */
#include "helpers/toast_helper.h"

#include <algorithm>

#include "common/log.h"
#include "core/services.h"
#include "helpers/notice_presenter.h"
#include "platform/scheduler.h"

namespace ekyc {

Notices::~Notices() {
  for (const Sheet& s : sheets_) scheduler_.cancel(s.timer);
}

void Notices::closed(int id) {
  const auto it = std::find_if(sheets_.begin(), sheets_.end(), [id](const Sheet& s) { return s.id == id; });
  if (it == sheets_.end()) return;
  // The callback is moved out and the entry erased before it runs, so a callback that opens a new
  // notice finds the list already updated.
  auto callback = std::move(it->onClosed);
  scheduler_.cancel(it->timer);  // closed by the user: its timer has nothing left to close
  sheets_.erase(it);
  if (callback) callback();
}

void Notices::open(const QString& message, bool error, int timeoutMs, std::function<void()> onClosed) {
  // A fresh id per open means a stale timer or a late sheetClosed for a closed sheet finds no
  // entry and does nothing.
  const int id = nextId_++;
  const auto timer = scheduler_.setTimeout(
      [this, id] {
        // Closed by the user already: nothing to do (the page under it stays).
        const bool open = std::any_of(sheets_.begin(), sheets_.end(), [id](const Sheet& s) { return s.id == id; });
        if (!open) return;
        if (presenter_) presenter_->close(id);
        closed(id);
      },
      timeoutMs);
  sheets_.push_back({id, timer, std::move(onClosed)});
  if (presenter_)
    presenter_->open(id, message, error);
  else
    EKYC_LOG(Info) << "notice" << (error ? " (error)" : "") << ": " << message.toStdString();
}

void Notices::show(const QString& message, bool error, int timeoutMs) { open(message, error, timeoutMs, {}); }

void Notices::showErrorWithCallback(std::function<void()> callback) {
  open(kTooManyAttemptsMessage, true, 2000, std::move(callback));
}

void Notices::sheetClosed(int id) { closed(id); }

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
