#pragma once
// Size guard for images sent to the partner service: neither side below 480.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include "core/result.h"

namespace ekyc {

class ImageHelpers {
public:
  static constexpr int kMinimumSide = 480;

  // Width below 480: scaled to width 480, height in proportion (rounded down);
  // else height below 480: scaled to height 480, width in proportion; else
  // unchanged.  Nearest-neighbour sampling.  The image must already be upright.
  static QImage resizeImageToMinimumWidthHeight(const QImage& image);
  // Decodes an encoded image (JPEG), applies its orientation tag, then the rule
  // above.  Unreadable when the bytes do not decode or the image is too flat.
  static Result<QImage> resizeEncodedImageToMinimumWidthHeight(const QByteArray& encoded);
  // The size the rule gives for an upright image of this size.
  static QSize minimumSize(QSize size);
};

}  // namespace ekyc
