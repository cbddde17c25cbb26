#pragma once
// Page logic of the two partner ID-card capture pages, front
// ("/capture_front_id") and back (opened by an accepted front, without a
// route name): the camera and the card check (CardCapture, as in the
// wizard), the texts in the configured language, what a verdict shows and
// reports, the upload through the side's state object, the back arrow and
// the app's lifecycle.  The front also asks the host for the partner
// settings when it starts.  One object per shown page, made by the QML page:
//
//   CaptureIDPage { id: logic; side: CaptureIDPage.Front }
#include <QObject>
#include <QQmlParserStatus>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "step_three/card_capture_page.h"
#include "utils/card_validation_result_handle.h"

namespace ekyc {

class Services;
class CaptureIDNotifier;
namespace ui {
class UiServices;
}

class CaptureIDPage : public CardCapturePage, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(Side side READ side WRITE setSide NOTIFY sideChanged)
  Q_PROPERTY(QString title READ title NOTIFY sideChanged)
  Q_PROPERTY(QString instruction READ instruction NOTIFY sideChanged)
  // The title's font: "sf_pro_medium" on iOS, "roboto_medium" elsewhere.
  Q_PROPERTY(QString titleFont READ titleFont NOTIFY sideChanged)
  // Names for screen readers and the no-camera text, in the page's language.
  Q_PROPERTY(QString backName READ backName NOTIFY sideChanged)
  Q_PROPERTY(QString captureName READ captureName NOTIFY sideChanged)
  Q_PROPERTY(QString uploadingName READ uploadingName NOTIFY sideChanged)
  Q_PROPERTY(QString switchName READ switchName NOTIFY sideChanged)
  Q_PROPERTY(QString capturedImageName READ capturedImageName NOTIFY sideChanged)
  Q_PROPERTY(QString noCameraMessage READ noCameraMessage NOTIFY sideChanged)

public:
  enum Side { Front, Back };
  Q_ENUM(Side)

  // The back page's file in the QML module (it has no route name).
  static inline const QString kBackPageQml = QStringLiteral("capture/CaptureBackID.qml");

  explicit CaptureIDPage(QObject* parent = nullptr);
  ~CaptureIDPage() override;

  void classBegin() override {}
  // Starts the page: sets up its first camera; the front asks for the partner settings.
  void componentComplete() override;

  Side side() const { return side_; }
  void setSide(Side side);
  QString title() const;
  QString instruction() const;
  QString titleFont() const;
  QString backName() const;
  QString captureName() const;
  QString uploadingName() const;
  QString switchName() const;
  QString capturedImageName() const;
  QString noCameraMessage() const;

  Q_INVOKABLE void takePicture();
  // The back arrow: the front closes the module, the back returns to the front.
  Q_INVOKABLE void back();

  // The engine's verdict on a press.
  void onCardCheck(const CardCheck& check);
  // Text key of a rejected verdict ("" for a class without one).
  static QString messageKeyFor(ekyc_sdk::CardValidationClass cardClass);


signals:
  void sideChanged();

private:
  CaptureIDNotifier& state() const;
  QString inLanguage(const char* vi, const char* en) const;
  // Releases the camera and marks the page as left (false when it was already).
  bool leave();

  Services* services_ = nullptr;
  ui::UiServices* ui_ = nullptr;
  Side side_ = Front;
};

}  // namespace ekyc
