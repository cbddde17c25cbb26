#pragma once
// Transient notices over a NoticePresenter.  Every notice has its own showing
// flag and its own timer: the timer closes its own sheet if that sheet is
// still open, whatever other notices did meanwhile, and a sheet the user
// closed is never closed again (so the timer cannot close what lies under
// it).  One Notices lives in the services object; ToastHelper's static
// operations forward to the current one.
#include <QString>
#include <cstdint>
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
  ~Notices();
  Notices(const Notices&) = delete;
  Notices& operator=(const Notices&) = delete;

  void show(const QString& message, bool error = false, int timeoutMs = 3000);
  void showError(const QString& message) { show(message, true, 2500); }
  // Error sheet with the fixed too-many-attempts text for 2 s; callback runs
  // once when that sheet closes, by the timer or by the user.
  void showErrorWithCallback(std::function<void()> callback);

  // True while any notice is on screen.
  bool isShowing() const { return !sheets_.empty(); }
  // The presenter in use (not owned); nullptr: notices are only logged.
  void setPresenter(NoticePresenter* presenter) { presenter_ = presenter; }
  NoticePresenter* presenter() const { return presenter_; }
  // The presenter reports that the user closed sheet `id`.
  void sheetClosed(int id);
  // Number of sheets currently open (tests, diagnostics).
  int openSheets() const { return static_cast<int>(sheets_.size()); }

private:
  struct Sheet {
    int id;
    std::uint64_t timer;             // its own closing timer
    std::function<void()> onClosed;  // at most once
  };
  void open(const QString& message, bool error, int timeoutMs, std::function<void()> onClosed);
  // Forgets sheet id (closed by its timer or the user) and calls back.
  void closed(int id);

  platform::Scheduler& scheduler_;
  NoticePresenter* presenter_ = nullptr;
  std::vector<Sheet> sheets_;  // open sheets, top last
  int nextId_ = 1;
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
