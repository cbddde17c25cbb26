#pragma once
// A notice presenter that records the sheets it was asked to open and close
// and lets a test play the user closing the top sheet.  Attached to the
// current services for its lifetime.
#include <QString>
#include <vector>

#include "core/services.h"
#include "helpers/notice_presenter.h"

namespace ekyc::testing {

class RecordingNoticePresenter : public NoticePresenter {
public:
  struct Sheet {
    int id;
    QString message;
    bool error;
  };

  explicit RecordingNoticePresenter(Services& services = Services::current()) : notices_(services.notices()) {
    notices_.setPresenter(this);
  }
  ~RecordingNoticePresenter() override {
    if (notices_.presenter() == this) notices_.setPresenter(nullptr);
  }

  std::vector<Sheet> opened;  // every sheet ever opened
  std::vector<Sheet> onScreen;  // sheets on screen, top last
  int closedByTimer = 0;

  void open(int id, const QString& message, bool error) override {
    opened.push_back({id, message, error});
    onScreen.push_back({id, message, error});
  }
  void close(int id) override {
    ++closedByTimer;
    std::erase_if(onScreen, [id](const Sheet& s) { return s.id == id; });
  }
  // The user taps outside or drags the top sheet down.
  void userCloses() {
    if (onScreen.empty()) return;
    const int id = onScreen.back().id;
    onScreen.pop_back();
    notices_.sheetClosed(id);
  }

private:
  Notices& notices_;
};

}  // namespace ekyc::testing
