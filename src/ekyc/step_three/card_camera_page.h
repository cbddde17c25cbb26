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

#include "step_three/card_capture.h"
#include "step_three/ekyc_step_three_notifier.h"
#include "utils/card_validation_result_handle.h"

namespace ekyc {

class Services;

class CardCameraPage : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(Side side READ side WRITE setSide NOTIFY sideChanged)
  Q_PROPERTY(QString title READ title NOTIFY sideChanged)
  Q_PROPERTY(QString instruction READ instruction NOTIFY sideChanged)
  // The camera controller for CameraPreview (a platform::CameraController).
  Q_PROPERTY(QObject* controller READ controller NOTIFY stateChanged)
  Q_PROPERTY(bool isCameraInitialized READ isCameraInitialized NOTIFY stateChanged)
  Q_PROPERTY(bool mirrored READ mirrored NOTIFY stateChanged)
  Q_PROPERTY(bool hasCamera READ hasCamera NOTIFY stateChanged)
  Q_PROPERTY(bool canSwitchCamera READ canSwitchCamera NOTIFY stateChanged)
  Q_PROPERTY(int selectedCameraIndex READ selectedCameraIndex NOTIFY stateChanged)
  Q_PROPERTY(bool isEngineCreated READ isEngineCreated NOTIFY stateChanged)
  Q_PROPERTY(bool isEngineReady READ isEngineReady NOTIFY stateChanged)
  Q_PROPERTY(bool isChecking READ isChecking NOTIFY stateChanged)
  // The screen and the capture frame on it (logical units), set by the page.
  Q_PROPERTY(QSizeF screenSize READ screenSize WRITE setScreenSize NOTIFY geometryChanged)
  Q_PROPERTY(QRectF captureFrame READ captureFrame WRITE setCaptureFrame NOTIFY geometryChanged)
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
  QObject* controller() const;
  bool isCameraInitialized() const;
  bool mirrored() const;
  bool hasCamera() const;
  bool canSwitchCamera() const;
  int selectedCameraIndex() const;
  bool isEngineCreated() const;
  bool isEngineReady() const;
  bool isChecking() const;
  QSizeF screenSize() const { return screen_; }
  void setScreenSize(QSizeF size);
  QRectF captureFrame() const { return frame_; }
  void setCaptureFrame(QRectF frame);

  // The capture control.
  Q_INVOKABLE void takePicture();
  // The switch icon.
  Q_INVOKABLE void switchCamera();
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

  CardCapture* capture() const { return capture_.get(); }
  CardSide cardSide() const { return side_ == Front ? CardSide::Front : CardSide::Back; }

signals:
  void sideChanged();
  void stateChanged();
  void geometryChanged();
  // A press was handled (checked, or dropped with the reason); tests wait for it.
  void verdictShown();

private:
  void start(Services& services);
  void pushGeometry();
  EKycStepThreeNotifier& state() const;

  Services* services_ = nullptr;
  Side side_ = Front;
  std::unique_ptr<CardCapture> capture_;
  QSizeF screen_;
  QRectF frame_;
  bool left_ = false;  // left by its back arrow or by an accepted upload
};

}  // namespace ekyc
