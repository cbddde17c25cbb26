#pragma once
// Draws a picture held in memory (a QImage property of a state object, such
// as a captured card), stretched to the item or fitted inside it, with
// rounded corners on request.  Empty while the image is null.
//
//   StillImage { anchors.fill: parent; image: EKycStepThreeNotifier.reviewFrontImage; radius: 8 }
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace ekyc::ui {

class StillImage : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
  Q_PROPERTY(bool stretch READ stretch WRITE setStretch NOTIFY layoutChanged)
  Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY layoutChanged)
  Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
  // Where the picture is drawn inside the item (fitted pictures leave a margin).
  Q_PROPERTY(QRectF paintedRect READ paintedRect NOTIFY imageChanged)

public:
  explicit StillImage(QQuickItem* parent = nullptr);

  QImage image() const { return image_; }
  void setImage(const QImage& image);
  bool stretch() const { return stretch_; }
  void setStretch(bool on);
  qreal radius() const { return radius_; }
  void setRadius(qreal radius);
  bool hasImage() const { return !image_.isNull(); }
  QRectF paintedRect() const;

  void paint(QPainter* painter) override;

signals:
  void imageChanged();
  void layoutChanged();

private:
  QImage image_;
  bool stretch_ = true;
  qreal radius_ = 0;
};

}  // namespace ekyc::ui
