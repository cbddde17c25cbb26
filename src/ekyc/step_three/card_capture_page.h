#pragma once
// What every card capture page's logic object shares (the wizard's
// CardCameraPage and the partner's CaptureIDPage): the CardCapture, what the
// page's layout reads of the camera and the engine, the screen and capture
// frame handed to the engine, and the camera switch.  The subclasses add the
// texts, the verdicts, the upload and the back arrow.
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <vector>

#include "step_three/card_capture.h"

namespace ekyc {

class Services;

class CardCapturePage : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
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

public:
  ~CardCapturePage() override;

  QObject* controller() const;
  bool isCameraInitialized() const { return capture_ && capture_->isCameraInitialized(); }
  bool mirrored() const;
  bool hasCamera() const { return capture_ && capture_->hasCamera(); }
  bool canSwitchCamera() const { return capture_ && capture_->canSwitchCamera(); }
  int selectedCameraIndex() const { return capture_ ? capture_->selectedCameraIndex() : 0; }
  bool isEngineCreated() const { return capture_ && capture_->isEngineCreated(); }
  bool isEngineReady() const { return capture_ && capture_->isEngineReady(); }
  bool isChecking() const { return capture_ && capture_->isChecking(); }
  QSizeF screenSize() const { return screen_; }
  void setScreenSize(QSizeF size);
  QRectF captureFrame() const { return frame_; }
  void setCaptureFrame(QRectF frame);

  // The switch icon.
  Q_INVOKABLE void switchCamera();

  CardCapture* capture() const { return capture_.get(); }

signals:
  void stateChanged();
  void geometryChanged();
  // A press was handled (checked, or dropped with the reason); tests wait for it.
  void verdictShown();

protected:
  explicit CardCapturePage(QObject* parent);
  // Makes the page's CardCapture, sets up the first camera of cameras and
  // hands it the geometry the page already has.
  void startCapture(Services& services, CardCapture::Options options, std::vector<ekyc_sdk::CameraDescription> cameras);

  std::unique_ptr<CardCapture> capture_;
  bool left_ = false;  // left by its own controls or by an accepted upload

private:
  void pushGeometry();
  QSizeF screen_;
  QRectF frame_;
};

}  // namespace ekyc
