/*
 * Shows a card picture fetched from its source and tolerates late answers. setSource() and
 * componentComplete() both start fetch(), which clears the image and failed flag, numbers the
 * request and asks ApiHelper for the bytes. The callback keeps only the newest request, then
 * decodes with the maxImageSide limit.
 */
#include "step_four/components/card_image.h"

#include <QBuffer>
#include <QImageReader>
#include <QPointer>
#include <QQmlEngine>

#include "api/api_helper.h"
#include "core/services.h"
#include "ui/ui_services.h"

namespace ekyc {

CardImage::CardImage(QQuickItem* parent) : ui::StillImage(parent) { setStretch(false); }

void CardImage::setSource(const QString& source) {
  if (source_ == source) return;
  source_ = source;
  emit sourceChanged();
  // Before completion, services_ is still unset; componentComplete() does the first fetch.
  if (isComponentComplete()) fetch();
}

void CardImage::componentComplete() {
  ui::StillImage::componentComplete();
  QQmlEngine* engine = qmlEngine(this);
  ui::UiServices* ui = engine ? ui::UiServices::of(engine) : nullptr;
  // Without UiServices on the engine, services_ stays null and fetch() only clears the picture.
  if (ui) services_ = &ui->services();
  fetch();
}

void CardImage::setFailed(bool failed) {
  if (failed_ == failed) return;
  failed_ = failed;
  emit failedChanged();
}

QImage CardImage::decode(const QByteArray& bytes, int maxSide) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  // The size comes from the image header, so an oversized picture is refused before its pixels are
  // decoded; with maxSide 2000, a 3000x1000 picture gives a null image.
  if (!size.isValid() || size.width() > maxSide || size.height() > maxSide) return {};
  QImage image;
  if (!reader.read(&image)) return {};
  return image;
}

void CardImage::fetch() {
  const int request = ++request_;
  setImage(QImage());
  setFailed(false);
  // The clearing above also happens for an empty source, which shows nothing and is not failed.
  if (!services_ || source_.isEmpty()) return;
  QPointer<CardImage> self(this);
  const int maxSide = services_->settings().maxImageSide;
  api::ApiHelper(*services_, this).getImageBytes(source_, [self, request, maxSide](std::optional<QByteArray> bytes) {
    // A destroyed item or a newer fetch (request_ moved on) drops this answer.
    if (!self || self->request_ != request) return;
    QImage image = bytes ? decode(*bytes, maxSide) : QImage();
    if (image.isNull()) return self->setFailed(true);
    self->setImage(image);
  });
}

}  // namespace ekyc
