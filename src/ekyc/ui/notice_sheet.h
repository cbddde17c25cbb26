#pragma once
// The notice sheet of ToastHelper in the window: a bottom sheet holding the
// message in a rounded box, red (error) or black at 70 % opacity.  A close by
// the user (tap outside, drag down) is reported to the notices it draws.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <vector>

#include "helpers/notice_presenter.h"

namespace ekyc {
class Notices;
}

namespace ekyc::ui {

class NoticeSheet : public QObject, public NoticePresenter {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("provided by EkycApp")
  // The top sheet is drawn; sheets opened in quick succession stack.
  Q_PROPERTY(bool isOpen READ isOpen NOTIFY changed)
  Q_PROPERTY(int count READ count NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)
  Q_PROPERTY(bool error READ error NOTIFY changed)
public:
  explicit NoticeSheet(Notices& notices, QObject* parent = nullptr);

  void open(int id, const QString& message, bool error) override;
  void close(int id) override;

  bool isOpen() const { return !sheets_.empty(); }
  int count() const { return static_cast<int>(sheets_.size()); }
  QString message() const { return sheets_.empty() ? QString() : sheets_.back().message; }
  bool error() const { return !sheets_.empty() && sheets_.back().error; }

  // The user closed the top sheet (tap outside, drag, screen reader's press).
  Q_INVOKABLE void userClosed();

signals:
  void changed();

private:
  struct Sheet {
    int id;
    QString message;
    bool error;
  };
  Notices& notices_;
  std::vector<Sheet> sheets_;
};

}  // namespace ekyc::ui
