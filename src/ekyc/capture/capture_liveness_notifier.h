#pragma once
// State of the partner face capture ("/capture_liveness"): the capture state
// number, the guidance text of the message panel and the face image taken
// during the recording.  Every setter stores and notifies, even when the
// value is unchanged; the change signal of a property goes out only when its
// value differs from the last notification.
//
// Capture state numbers of the partner face capture:
//   0 waiting for a valid face; the capture control is disabled
//   1 the face is valid; the capture control is enabled
//   2 recording                      4 uploading and sending to the host
#include <QImage>
#include <QObject>
#include <QString>

namespace ekyc {

class Services;

class CaptureLivenessNotifier : public QObject {
  Q_OBJECT
  Q_PROPERTY(int captureButtonState READ captureButtonState NOTIFY captureButtonStateChanged)
  Q_PROPERTY(QString livenessMessage READ livenessMessage NOTIFY livenessMessageChanged)
  Q_PROPERTY(bool isCapturedLivenessImage READ isCapturedLivenessImage CONSTANT)
  Q_PROPERTY(bool hasCaptureLivenessImage READ hasCaptureLivenessImage NOTIFY captureLivenessImageChanged)
public:
  enum CaptureState {
    kWaitingForFace = 0,
    kFaceValid = 1,
    kRecording = 2,
    kUploading = 4,
  };

  explicit CaptureLivenessNotifier(Services& services, QObject* parent = nullptr);

  int captureButtonState() const { return m_captureButtonState; }
  const QString& livenessMessage() const { return m_livenessMessage; }
  // Never set: no page reads it, its setter only notifies.
  bool isCapturedLivenessImage() const { return false; }
  // The face image taken from the recording; null until one qualified.
  const QImage& captureLivenessImage() const { return m_captureLivenessImage; }
  bool hasCaptureLivenessImage() const { return !m_captureLivenessImage.isNull(); }

  Q_INVOKABLE void setSaptureButtonState(int state);
  Q_INVOKABLE void setLivenessMessage(const QString& message);
  // State 0 and an empty text.
  Q_INVOKABLE void clearData();
  // Only notifies (called when the recording starts).
  void setIsCapturedLivenessImage(bool captured);
  void setCaptureLivenessImage(const QImage& image);

signals:
  void changed();
  void captureButtonStateChanged();
  void livenessMessageChanged();
  void captureLivenessImageChanged();

private:
  void notifyListeners();

  int m_captureButtonState = kWaitingForFace;
  QString m_livenessMessage;
  QImage m_captureLivenessImage;
  struct Notified {
    int captureButtonState = kWaitingForFace;
    QString livenessMessage;
    qint64 imageKey = 0;
  } notified_;
};

}  // namespace ekyc
