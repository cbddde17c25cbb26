#pragma once
// A card picture from the lead service, drawn with rounded corners: the
// bytes are fetched by the service client (its TLS rules, size cap and time
// limit, only under the service's own address), decoded here with a limit on
// the picture's size, and drawn once they arrive.  A picture that cannot be
// fetched or read simply does not appear (hasImage stays false).
//
//   EKycCardImage { width: 158; height: 100; radius: 8; source: store.imageUrl(card.cardImage) }
#include <QByteArray>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "ui/still_image.h"

namespace ekyc {

class Services;

class CardImage : public ui::StillImage {
  Q_OBJECT
  QML_NAMED_ELEMENT(EKycCardImage)
  Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
  // The fetch ended without a picture.
  Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)

public:
  explicit CardImage(QQuickItem* parent = nullptr);

  const QString& source() const { return source_; }
  void setSource(const QString& source);
  bool failed() const { return failed_; }

  void componentComplete() override;

  // The picture in bytes, or a null image when they are no picture or one
  // larger than maxSide pixels on a side.
  static QImage decode(const QByteArray& bytes, int maxSide);

signals:
  void sourceChanged();
  void failedChanged();

private:
  void fetch();
  void setFailed(bool failed);
  Services* services_ = nullptr;
  QString source_;
  int request_ = 0;  // number of the newest fetch; older answers are dropped
  bool failed_ = false;
};

}  // namespace ekyc
