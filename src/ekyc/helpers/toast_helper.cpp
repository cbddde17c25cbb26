#include "helpers/toast_helper.h"

#include <vector>

#include "common/log.h"
#include "helpers/app_func.h"
#include "helpers/notice_presenter.h"

namespace ekyc {
namespace {

struct Sheet {
  std::function<void()> onClosed;  // at most once
};

struct State {
  bool isShowing = false;
  NoticePresenter* presenter = nullptr;
  std::vector<Sheet> sheets;  // open sheets, top last
};

State& state() {
  static State s;
  return s;
}

// The top sheet has closed (timer or user): clear the flag, then call back.
void topSheetClosed() {
  State& s = state();
  s.isShowing = false;
  if (s.sheets.empty()) return;
  auto callback = std::move(s.sheets.back().onClosed);
  s.sheets.pop_back();
  if (callback) callback();
}

void open(const QString& message, bool error, int timeoutMs, std::function<void()> onClosed) {
  State& s = state();
  s.isShowing = true;
  s.sheets.push_back({std::move(onClosed)});
  if (s.presenter)
    s.presenter->open(message, error);
  else
    EKYC_LOG(Info) << "notice" << (error ? " (error)" : "") << ": " << message.toStdString();
  AppFunc::setTimeout(
      [] {
        if (!state().isShowing) return;
        if (state().presenter) state().presenter->close();
        topSheetClosed();
      },
      timeoutMs);
}

}  // namespace

void ToastHelper::show(const QString& message, bool error, int timeoutMs) { open(message, error, timeoutMs, {}); }

void ToastHelper::showErrorWithCallback(std::function<void()> callback) {
  open(kTooManyAttemptsMessage, true, 2000, std::move(callback));
}

bool ToastHelper::isShowing() { return state().isShowing; }
void ToastHelper::setPresenter(NoticePresenter* presenter) { state().presenter = presenter; }
NoticePresenter* ToastHelper::presenter() { return state().presenter; }
void ToastHelper::sheetClosed() { topSheetClosed(); }
int ToastHelper::openSheets() { return static_cast<int>(state().sheets.size()); }

void ToastHelper::resetForTesting() {
  state().isShowing = false;
  state().sheets.clear();
}

}  // namespace ekyc
