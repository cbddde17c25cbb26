#pragma once
// The one loading overlay over the whole module: a grey layer at 40 % opacity
// with a centred progress indicator, drawn by the screens.  While it is shown
// the system back action is ignored.
#include <QObject>

namespace ekyc {

class LoadingOverlay : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
public:
  static LoadingOverlay& shared();

  Q_INVOKABLE void show() { setVisible(true); }
  Q_INVOKABLE void hide() { setVisible(false); }
  bool isVisible() const { return visible_; }

signals:
  void visibleChanged();

private:
  explicit LoadingOverlay(QObject* parent = nullptr) : QObject(parent) {}
  void setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    emit visibleChanged();
  }
  bool visible_ = false;
};

}  // namespace ekyc
