/*
 * Draws the camera controller's preview image in a QML item, cropped to fill the item and
 * optionally mirrored. The controller's preview and state signals mark the picture dirty and
 * schedule a repaint. updatePaintNode then keeps a single child node: a black rectangle while
 * there is no picture, or an image node whose texture is rebuilt only when dirty. Changes of
 * hasPicture go out through a queued call, because updatePaintNode may run on the render thread.
 */
#include "ui/camera_preview.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>

#include "platform/camera_controller.h"

namespace ekyc::ui {

CameraPreview::CameraPreview(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents, true); }

QObject* CameraPreview::controller() const { return controller_.data(); }

// An object that is not a camera controller casts to null and clears the controller; the old
// connections are dropped first, so only the current controller triggers repaints.
void CameraPreview::setController(QObject* controller) {
  auto* c = qobject_cast<platform::CameraController*>(controller);
  if (c == controller_) return;
  disconnect(connection_);
  disconnect(stateConnection_);
  controller_ = c;
  if (c) {
    connection_ = connect(c, &platform::CameraController::previewChanged, this, &CameraPreview::pictureChanged);
    stateConnection_ = connect(c, &platform::CameraController::stateChanged, this, &CameraPreview::pictureChanged);
  }
  pictureChanged();
  emit controllerChanged();
}

void CameraPreview::setMirrored(bool on) {
  if (mirrored_ == on) return;
  mirrored_ = on;
  dirty_ = true;
  update();
  emit mirroredChanged();
}

void CameraPreview::pictureChanged() {
  dirty_ = true;
  update();
}

// Example: a 640x480 picture in a 300x300 item gives scale = max(0.46875, 0.625) = 0.625, a shown
// size of 480x480 and a source rect (80, 0, 480, 480), the middle square.
QRectF CameraPreview::visibleSourceRect(QSizeF picture, QSizeF item) {
  if (picture.isEmpty() || item.isEmpty()) return {};
  const double scale = std::max(item.width() / picture.width(), item.height() / picture.height());
  const QSizeF shown(item.width() / scale, item.height() / scale);
  return {(picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2, shown.width(),
          shown.height()};
}

QSGNode* CameraPreview::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  const QImage picture = controller_ ? controller_->previewImage() : QImage();
  const bool has = !picture.isNull();
  if (has != hasPicture_) {
    hasPicture_ = has;
    QMetaObject::invokeMethod(this, &CameraPreview::hasPictureChanged, Qt::QueuedConnection);
  }
  // One child: a black rectangle, or the picture.  A child is set up whole
  // before it joins the tree (the software renderer reads it on insertion).
  if (!old) old = new QSGNode;
  QSGNode* child = old->firstChild();
  if (!has) {
    auto* rect = dynamic_cast<QSGRectangleNode*>(child);
    if (rect) {
      rect->setRect(boundingRect());
      return old;
    }
    if (child) {
      old->removeChildNode(child);
      delete child;
    }
    rect = window()->createRectangleNode();
    rect->setColor(Qt::black);
    rect->setRect(boundingRect());
    old->appendChildNode(rect);
    return old;
  }
  auto* image = dynamic_cast<QSGImageNode*>(child);
  // A new image node forces dirty_, so it gets a texture before it joins the tree.
  const bool fresh = !image;
  if (fresh) {
    if (child) {
      old->removeChildNode(child);
      delete child;
    }
    image = window()->createImageNode();
    image->setOwnsTexture(true);
    image->setFiltering(QSGTexture::Linear);
    dirty_ = true;
  }
  // Texture and mirroring change only when dirty; rect and crop are set on every pass because the
  // item's size can change without a dirty mark.
  if (dirty_) {
    image->setTexture(window()->createTextureFromImage(picture));
    image->setTextureCoordinatesTransform(mirrored_ ? QSGImageNode::MirrorHorizontally : QSGImageNode::NoTransform);
    dirty_ = false;
  }
  image->setRect(boundingRect());
  image->setSourceRect(visibleSourceRect(picture.size(), boundingRect().size()));
  if (fresh) old->appendChildNode(image);
  return old;
}

}  // namespace ekyc::ui
