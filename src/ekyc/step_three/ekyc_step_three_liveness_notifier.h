#pragma once
// State of the step-three face video shared by its pages: the capture state
// number and the guidance text of the white box.  Every setter stores and
// notifies, even when the value is unchanged (the page's rules read the state
// number right after setting it); the change signal of a property goes out
// only when its value differs from the last notification.
//
// Capture state numbers of the face video page:
//   0 inactive (after clearData, a rejected video, a recording without file)
//   1 waiting for a valid face       2 recording
//   3 finished (sound released)      4 uploading
//   5 countdown before recording     6 countdown over, recording starting
#include <QObject>
#include <QString>

namespace ekyc {

class Services;

class EKycStepThreeLivenessNotifier : public QObject {
  Q_OBJECT
  Q_PROPERTY(int captureButtonState READ captureButtonState NOTIFY captureButtonStateChanged)
  Q_PROPERTY(QString livenessMessage READ livenessMessage NOTIFY livenessMessageChanged)
public:
  enum CaptureState {
    kInactive = 0,
    kWaiting = 1,
    kRecording = 2,
    kFinished = 3,
    kUploading = 4,
    kCountdown = 5,
    kStartingRecording = 6,
  };

  explicit EKycStepThreeLivenessNotifier(Services& services, QObject* parent = nullptr);

  int captureButtonState() const { return m_captureButtonState; }
  const QString& livenessMessage() const { return m_livenessMessage; }

  Q_INVOKABLE void setSaptureButtonState(int state);
  Q_INVOKABLE void setLivenessMessage(const QString& message);
  // State 0 and an empty text.
  Q_INVOKABLE void clearData();

  // The instruction page's actions: "Bắt đầu" opens the face video; the step
  // indicator's arrow goes back to the step's introduction.
  Q_INVOKABLE void openRecording();
  Q_INVOKABLE void backToStepThree();

signals:
  void changed();
  void captureButtonStateChanged();
  void livenessMessageChanged();

private:
  void notifyListeners();

  int m_captureButtonState = kWaiting;
  QString m_livenessMessage;
  struct Notified {
    int captureButtonState = kWaiting;
    QString livenessMessage;
  } notified_;
};

}  // namespace ekyc
