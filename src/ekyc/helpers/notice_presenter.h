#pragma once
// Draws the notice sheet of ToastHelper (a modal sheet rising from the bottom,
// a rounded box with the message centred in white; red at 70 % opacity for
// errors, black at 70 % otherwise).  The screens provide the drawn one; tests
// use a recording one.
//
// open() shows a new sheet on top; close() closes the top sheet (called by
// ToastHelper's timer).  When the user closes a sheet (tap outside, drag down)
// the presenter must call Notices::sheetClosed(); it must not call it for
// a close() that ToastHelper asked for.
#include <QString>

namespace ekyc {

class NoticePresenter {
public:
  virtual ~NoticePresenter() = default;
  virtual void open(const QString& message, bool error) = 0;
  virtual void close() = 0;
};

}  // namespace ekyc
