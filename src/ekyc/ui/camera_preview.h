#pragma once
// Shows what a camera controller sees, upright, scaled to cover the item and
// centred (the parts beyond the item are cut), as the capture pages lay their
// preview behind the overlays.  Black while the controller has no picture.
//
//   CameraPreview { anchors.fill: parent; controller: page.cameraController; mirrored: page.frontCamera }
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace ekyc::platform {
class CameraController;
}

namespace ekyc::ui {

class CameraPreview : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // A platform::CameraController (typed QObject so that QML needs no camera types).
  Q_PROPERTY(QObject* controller READ controller WRITE setController NOTIFY controllerChanged)
  // Mirror left and right (a front camera's preview, as a mirror would show it).
  Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY mirroredChanged)
  Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY hasPictureChanged)

public:
  explicit CameraPreview(QQuickItem* parent = nullptr);

  QObject* controller() const;
  void setController(QObject* controller);
  bool mirrored() const { return mirrored_; }
  void setMirrored(bool on);
  bool hasPicture() const { return hasPicture_; }

  // The part of a picture of size picture that an item of size item shows
  // when the picture covers it, centred.
  static QRectF visibleSourceRect(QSizeF picture, QSizeF item);

signals:
  void controllerChanged();
  void mirroredChanged();
  void hasPictureChanged();

protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;

private:
  void pictureChanged();

  QPointer<platform::CameraController> controller_;
  QMetaObject::Connection connection_;
  QMetaObject::Connection stateConnection_;
  bool mirrored_ = false;
  bool hasPicture_ = false;
  bool dirty_ = true;
};

}  // namespace ekyc::ui
