/*
 * Keeps a stack of open notices whose last entry is the sheet drawn.
 */
#include "ui/notice_sheet.h"

#include <algorithm>

#include "helpers/toast_helper.h"

namespace ekyc::ui {

NoticeSheet::NoticeSheet(Notices& notices, QObject* parent) : QObject(parent), notices_(notices) {}

void NoticeSheet::open(int id, const QString& message, bool error) {
  sheets_.push_back({id, message, error});
  emit changed();
}

// Any sheet, not only the top one, can be closed this way; an unknown id does nothing.
void NoticeSheet::close(int id) {
  const auto it = std::find_if(sheets_.begin(), sheets_.end(), [id](const Sheet& s) { return s.id == id; });
  if (it == sheets_.end()) return;
  sheets_.erase(it);
  emit changed();
}

// Only this user path reports back to notices_, and only after the sheet is gone and changed was
// emitted.
void NoticeSheet::userClosed() {
  if (sheets_.empty()) return;
  const int id = sheets_.back().id;
  sheets_.pop_back();
  emit changed();
  notices_.sheetClosed(id);
}

}  // namespace ekyc::ui
