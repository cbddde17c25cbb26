#include "ui/notice_sheet.h"

#include "helpers/toast_helper.h"

namespace ekyc::ui {

NoticeSheet::NoticeSheet(Notices& notices, QObject* parent) : QObject(parent), notices_(notices) {}

void NoticeSheet::open(const QString& message, bool error) {
  sheets_.push_back({message, error});
  emit changed();
}

void NoticeSheet::close() {
  if (sheets_.empty()) return;
  sheets_.pop_back();
  emit changed();
}

void NoticeSheet::userClosed() {
  if (sheets_.empty()) return;
  sheets_.pop_back();
  emit changed();
  notices_.sheetClosed();
}

}  // namespace ekyc::ui
