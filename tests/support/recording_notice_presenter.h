#pragma once
// A notice presenter that records the sheets it was asked to open and close
// and lets a test play the user closing the top sheet.
#include <QString>
#include <vector>

#include "helpers/notice_presenter.h"
#include "helpers/toast_helper.h"

namespace ekyc::testing {

class RecordingNoticePresenter : public NoticePresenter {
public:
  struct Sheet {
    QString message;
    bool error;
  };

  RecordingNoticePresenter() { ToastHelper::setPresenter(this); }
  ~RecordingNoticePresenter() override {
    if (ToastHelper::presenter() == this) ToastHelper::setPresenter(nullptr);
  }

  std::vector<Sheet> opened;  // every sheet ever opened
  std::vector<Sheet> onScreen;  // sheets on screen, top last
  int closedByTimer = 0;

  void open(const QString& message, bool error) override {
    opened.push_back({message, error});
    onScreen.push_back({message, error});
  }
  void close() override {
    ++closedByTimer;
    if (!onScreen.empty()) onScreen.pop_back();
  }
  // The user taps outside or drags the top sheet down.
  void userCloses() {
    if (!onScreen.empty()) onScreen.pop_back();
    ToastHelper::sheetClosed();
  }
};

}  // namespace ekyc::testing
