#pragma once
// Page logic of the two card capture pages of step three (front 3.1 and back
// 3.2): the camera and the card check (CardCapture), what a verdict shows and
// reports, the upload, the back arrow and the app's lifecycle.  The pages are
// twins; CardSide chooses every difference (texts, events, engine side,
// upload, lifecycle rule, back route).  One object per shown page, made by
// the QML page:
//
//   CardCameraPage { id: logic; side: CardCameraPage.Front }
#include <QObject>
#include <QQmlParserStatus>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

#include "step_three/card_capture_page.h"
#include "step_three/ekyc_step_three_notifier.h"
#include "utils/card_validation_result_handle.h"

namespace ekyc {

class Services;

class CardCameraPage : public CardCapturePage, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(Side side READ side WRITE setSide NOTIFY sideChanged)
  Q_PROPERTY(QString title READ title NOTIFY sideChanged)
  Q_PROPERTY(QString instruction READ instruction NOTIFY sideChanged)
  Q_PROPERTY(QString noCameraMessage READ noCameraMessage CONSTANT)

public:
  enum Side { Front, Back };
  Q_ENUM(Side)

  static inline const QString kNoCameraMessage =
      QStringLiteral("Không tìm thấy camera trên thiết bị. Vui lòng quay lại và thử trên thiết bị có camera.");
  static inline const QString kPictureError = QStringLiteral("Error occured while taking picture: ");

  explicit CardCameraPage(QObject* parent = nullptr);
  ~CardCameraPage() override;

  // For tests and tools that drive the logic without QML.
  CardCameraPage(Services& services, Side side, QObject* parent = nullptr);

  void classBegin() override {}
  // Starts the page: copies the camera list and sets up the first camera.
  void componentComplete() override;

  Side side() const { return side_; }
  void setSide(Side side);
  QString title() const;
  QString noCameraMessage() const { return kNoCameraMessage; }
  QString instruction() const;

  // The capture control.
  Q_INVOKABLE void takePicture();
  // The back arrow.
  Q_INVOKABLE void back();

  // The engine's verdict on a press (the engine's callback).
  void onCardCheck(const CardCheck& check);
  // Text of a rejected verdict, and the precheck event key it reports ("" for none).
  static QString messageFor(ekyc_sdk::CardValidationClass cardClass);
  static QString eventKeyFor(ekyc_sdk::CardValidationClass cardClass);
  // Event name of a rejected verdict on this side.
  static QString precheckEventName(Side side);
  static QString noImageNotice(Side side);

  CardSide cardSide() const { return side_ == Front ? CardSide::Front : CardSide::Back; }

signals:
  void sideChanged();

private:
  void start(Services& services);
  EKycStepThreeNotifier& state() const;

  Services* services_ = nullptr;
  Side side_ = Front;
};

}  // namespace ekyc
