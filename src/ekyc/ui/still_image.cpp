/*
 * Paints a QImage either stretched over the whole item or fitted and centred, clipped to a rounded
 * rectangle when radius is positive. paintedRect feeds both paint and the QML property.
 * imageChanged is therefore also emitted on resize and on a stretch change, so bindings on
 * paintedRect refresh.
 */
#include "ui/still_image.h"

#include <QPainter>
#include <QPainterPath>

namespace ekyc::ui {

StillImage::StillImage(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &QQuickItem::widthChanged, this, &StillImage::imageChanged);
  connect(this, &QQuickItem::heightChanged, this, &StillImage::imageChanged);
}

// Only a null image replacing a null image is skipped; any other image, even an equal one, is
// stored and repainted.
void StillImage::setImage(const QImage& image) {
  if (image.isNull() && image_.isNull()) return;
  image_ = image;
  emit imageChanged();
  update();
}

void StillImage::setStretch(bool on) {
  if (on == stretch_) return;
  stretch_ = on;
  emit layoutChanged();
  emit imageChanged();
  update();
}

void StillImage::setRadius(qreal radius) {
  if (qFuzzyCompare(radius, radius_)) return;
  radius_ = radius;
  emit layoutChanged();
  update();
}

// Fitting keeps the aspect ratio: a 400x200 image in a 100x100 item is drawn 100x50 at y 25.
QRectF StillImage::paintedRect() const {
  const QRectF box(0, 0, width(), height());
  if (image_.isNull() || stretch_ || box.isEmpty()) return box;
  const QSizeF size = QSizeF(image_.size()).scaled(box.size(), Qt::KeepAspectRatio);
  return QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

void StillImage::paint(QPainter* painter) {
  if (image_.isNull()) return;
  const QRectF target = paintedRect();
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->setRenderHint(QPainter::Antialiasing);
  if (radius_ > 0) {
    QPainterPath clip;
    clip.addRoundedRect(target, radius_, radius_);
    painter->setClipPath(clip);
  }
  painter->drawImage(target, image_);
}

}  // namespace ekyc::ui
