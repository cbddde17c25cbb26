#pragma once
// The whole-window loading overlay: grey at 40 % with a centred spinner; while
// it shows, taps and the back action do nothing.
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace ekyc::ui {

class LoadingOverlay : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("provided by EkycApp")
  Q_PROPERTY(bool visible READ isVisible NOTIFY changed)
public:
  explicit LoadingOverlay(QObject* parent = nullptr) : QObject(parent) {}
  bool isVisible() const { return visible_; }
  Q_INVOKABLE void show() { set(true); }
  Q_INVOKABLE void hide() { set(false); }

  // The overlay of the running module (nullptr before the window exists).
  static LoadingOverlay* current();
  static void setCurrent(LoadingOverlay* overlay);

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

}  // namespace ekyc::ui
