#pragma once
// Draws the notice sheets of ToastHelper (a modal sheet rising from the
// bottom, a rounded box with the message centred in white; red at 70 %
// opacity for errors, black at 70 % otherwise).  The screens provide the
// drawn one; tests use a recording one.
//
// open() shows a new sheet on top under the id Notices gives it; close(id)
// closes that sheet wherever it is in the stack (called by its own timer).
// When the user closes a sheet (tap outside, drag down) the presenter must
// call Notices::sheetClosed(id) for that sheet; it must not call it for a
// close() that Notices asked for.
#include <QString>

namespace ekyc {

class NoticePresenter {
public:
  virtual ~NoticePresenter() = default;
  virtual void open(int id, const QString& message, bool error) = 0;
  virtual void close(int id) = 0;
};

}  // namespace ekyc
