#pragma once
// Transient notices over a NoticePresenter.  One process-wide isShowing flag is
// shared by every notice: the first timer to fire while it is set closes the
// top sheet and clears it, so a notice already closed by the user does not make
// its timer close the sheet or page under it.
#include <QString>
#include <functional>

namespace ekyc {

class NoticePresenter;

class ToastHelper {
public:
  static inline const QString kTooManyAttemptsMessage =
      QStringLiteral("Quý khách thực hiện quá số lần cho phép, vui lòng thực hiện lại.");

  static void show(const QString& message, bool error = false, int timeoutMs = 3000);
  static void showError(const QString& message) { show(message, true, 2500); }
  // Error sheet with the fixed too-many-attempts text for 2 s; callback runs
  // once when that sheet closes, by the timer or by the user.
  static void showErrorWithCallback(std::function<void()> callback);

  static bool isShowing();
  // The presenter in use (not owned); nullptr: notices are only logged.
  static void setPresenter(NoticePresenter* presenter);
  static NoticePresenter* presenter();
  // The presenter reports that the user closed the top sheet.
  static void sheetClosed();

  // Number of sheets currently open (tests, diagnostics).
  static int openSheets();
  static void resetForTesting();
};

}  // namespace ekyc
