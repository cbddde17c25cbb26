#pragma once
// The whole-window loading overlay: grey at 40 % with a centred spinner; while
// it shows, taps and the back action do nothing.  One lives in the services
// object; the window draws it.
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace ekyc {

class LoadingOverlay : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("one per module, reached through EkycApp.overlay")
  Q_PROPERTY(bool visible READ isVisible NOTIFY changed)
public:
  explicit LoadingOverlay(QObject* parent = nullptr) : QObject(parent) {}
  bool isVisible() const { return visible_; }
  Q_INVOKABLE void show() { set(true); }
  Q_INVOKABLE void hide() { set(false); }

signals:
  void changed();

private:
  void set(bool v) {
    if (v == visible_) return;
    visible_ = v;
    emit changed();
  }
  bool visible_ = false;
};

}  // namespace ekyc
