#pragma once
// Transient notices over a NoticePresenter.  One isShowing flag is shared by
// every notice: the first timer to fire while it is set closes the top sheet
// and clears it, so a notice already closed by the user does not make its
// timer close the sheet or page under it.  One Notices lives in the services
// object; ToastHelper's static operations forward to the current one.
#include <QString>
#include <functional>
#include <vector>

namespace ekyc {

class NoticePresenter;
namespace platform {
class Scheduler;
}

class Notices {
public:
  static inline const QString kTooManyAttemptsMessage =
      QStringLiteral("Quý khách thực hiện quá số lần cho phép, vui lòng thực hiện lại.");

  explicit Notices(platform::Scheduler& scheduler) : scheduler_(scheduler) {}

  void show(const QString& message, bool error = false, int timeoutMs = 3000);
  void showError(const QString& message) { show(message, true, 2500); }
  // Error sheet with the fixed too-many-attempts text for 2 s; callback runs
  // once when that sheet closes, by the timer or by the user.
  void showErrorWithCallback(std::function<void()> callback);

  bool isShowing() const { return isShowing_; }
  // The presenter in use (not owned); nullptr: notices are only logged.
  void setPresenter(NoticePresenter* presenter) { presenter_ = presenter; }
  NoticePresenter* presenter() const { return presenter_; }
  // The presenter reports that the user closed the top sheet.
  void sheetClosed();
  // Number of sheets currently open (tests, diagnostics).
  int openSheets() const { return static_cast<int>(sheets_.size()); }

private:
  struct Sheet {
    std::function<void()> onClosed;  // at most once
  };
  void open(const QString& message, bool error, int timeoutMs, std::function<void()> onClosed);
  void topSheetClosed();

  platform::Scheduler& scheduler_;
  bool isShowing_ = false;
  NoticePresenter* presenter_ = nullptr;
  std::vector<Sheet> sheets_;  // open sheets, top last
};

// The design's static form: each operation runs on the current services' Notices.
class ToastHelper {
public:
  static inline const QString kTooManyAttemptsMessage = Notices::kTooManyAttemptsMessage;

  static void show(const QString& message, bool error = false, int timeoutMs = 3000);
  static void showError(const QString& message);
  static void showErrorWithCallback(std::function<void()> callback);
  static bool isShowing();
};

}  // namespace ekyc
