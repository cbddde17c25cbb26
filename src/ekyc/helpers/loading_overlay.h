#pragma once
// The whole-window loading overlay: grey at 40 % with a centred spinner; while
// it shows, taps and the back action do nothing.  One lives in the services
// object; the window draws it.
//
// A page may show it for itself (showFor): then only that page hides it again,
// and it goes when the page goes, so a page being replaced cannot hide the
// overlay of the page that replaced it, nor leave its own behind.  Such a page
// may also name one of its controls as the way out (allowEscape): taps on that
// control pass through the overlay and the system back action asks the page to
// leave (escapeRequested), so a page whose load failed does not trap the user.
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace ekyc {

class LoadingOverlay : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("one per module, reached through EkycApp.overlay")
  Q_PROPERTY(bool visible READ isVisible NOTIFY changed)
  Q_PROPERTY(QObject* escapeItem READ escapeItem NOTIFY changed)
public:
  explicit LoadingOverlay(QObject* parent = nullptr) : QObject(parent) {}
  bool isVisible() const { return visible_; }
  QObject* escapeItem() const { return visible_ ? escape_.data() : nullptr; }

  Q_INVOKABLE void show() {
    own(nullptr);
    set(true);
  }
  Q_INVOKABLE void hide() {
    own(nullptr);
    set(false);
  }
  // Shows it for owner; a later show (for anyone) takes it over.
  Q_INVOKABLE void showFor(QObject* owner) {
    if (owner_ != owner) own(owner);
    set(true);
  }
  // Hides it when owner still holds it.
  Q_INVOKABLE void hideFor(QObject* owner) {
    if (!owner || owner_ != owner) return;
    own(nullptr);
    set(false);
  }
  // While shown for owner, item stays reachable (see above).
  Q_INVOKABLE void allowEscape(QObject* owner, QObject* item) {
    if (!owner || owner_ != owner || escape_ == item) return;
    escape_ = item;
    emit changed();
  }
  // The system back action under the overlay.
  Q_INVOKABLE void requestEscape() {
    if (escapeItem()) emit escapeRequested(owner_);
  }

signals:
  void changed();
  // The owner's way out was asked for by the system back action.
  void escapeRequested(QObject* owner);

private:
  void own(QObject* owner) {
    if (owner_) disconnect(owner_, &QObject::destroyed, this, nullptr);
    owner_ = owner;
    const bool hadEscape = escape_ != nullptr;
    escape_ = nullptr;
    if (owner_)
      connect(owner_, &QObject::destroyed, this, [this, owner] {
        if (owner_ == owner || owner_.isNull()) {
          owner_ = nullptr;
          escape_ = nullptr;
          set(false);
        }
      });
    if (hadEscape) emit changed();
  }
  void set(bool v) {
    if (v == visible_) return;
    visible_ = v;
    emit changed();
  }
  bool visible_ = false;
  QPointer<QObject> owner_;
  QPointer<QObject> escape_;
};

}  // namespace ekyc
