/*
 * Enforces the 480-pixel minimum side: minimumSize computes the target, the image overload scales
 * to it, and the encoded overload decodes with orientation applied before scaling.
 */
#include "helpers/image_helpers.h"

#include <QBuffer>
#include <QImageReader>

namespace ekyc {

QSize ImageHelpers::minimumSize(QSize size) {
  const qint64 w = size.width(), h = size.height();
  if (w <= 0 || h <= 0) return size;
  // qint64 keeps the product from overflowing int; e.g. 300x500 gives 480x800, since 500 * 480 /
  // 300 = 800.
  if (w < kMinimumSide) return QSize(kMinimumSide, static_cast<int>(h * kMinimumSide / w));
  if (h < kMinimumSide) {
    const qint64 scaledWidth = w * kMinimumSide / h;
    // A very flat strip would scale to an absurd width; refuse instead of allocating it.
    if (scaledWidth > 32768) return QSize();
    return QSize(static_cast<int>(scaledWidth), kMinimumSide);
  }
  return size;
}

QImage ImageHelpers::resizeImageToMinimumWidthHeight(const QImage& image) {
  if (image.isNull()) return image;
  const QSize target = minimumSize(image.size());
  if (target == image.size()) return image;
  // A too-flat strip, e.g. 2000x20, would need width 48000, so minimumSize gives an invalid size
  // and a null image comes back, which the encoded overload reports as unreadable.
  if (!target.isValid() || target.isEmpty()) return {};
  return image.scaled(target, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

Result<QImage> ImageHelpers::resizeEncodedImageToMinimumWidthHeight(const QByteArray& encoded) {
  // QBuffer needs a non-const array, hence the copy.
  QByteArray copy = encoded;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);  // orientation tag first
  reader.setAllocationLimit(256);  // MiB; a forged header must not exhaust memory
  QImage image = reader.read();
  if (image.isNull()) return Error{ErrorKind::Unreadable, reader.errorString().toStdString()};
  QImage out = resizeImageToMinimumWidthHeight(image);
  if (out.isNull()) return Error{ErrorKind::Unreadable, "image too flat to resize"};
  return out;
}

}  // namespace ekyc
