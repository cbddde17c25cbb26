#pragma once
// What the two partner ID-card capture pages share in their state objects:
// the image being uploaded and the window's flag, the busy flag, the pink
// error box, and the upload itself (image scaled to at least 480 on both
// sides, JPEG of quality 100 into the private capture directory, sent to the
// partner document service).  CaptureFrontIDNotifier and
// CaptureBackIDNotifier add what each side does with the answer.
//
// Every setter stores and notifies (changed(), always); a property's own
// signal goes out when its value differs.
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "capture/capture_id_model.h"
#include "image/rgb_image.h"

namespace ekyc {

class Services;

class CaptureIDNotifier : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool isCapturedImage READ isCapturedImage NOTIFY isCapturedImageChanged)
  Q_PROPERTY(QImage capturedImage READ capturedImage NOTIFY capturedImageChanged)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  Q_PROPERTY(bool isCameraError READ isCameraError NOTIFY isCameraErrorChanged)
  Q_PROPERTY(QString cameraErrorMessage READ cameraErrorMessage NOTIFY cameraErrorMessageChanged)
public:
  static inline const QString kTakePictureFailed = QStringLiteral("Take picture failed");

  bool isCapturedImage() const { return m_isCapturedImage; }
  const QImage& capturedImage() const { return m_capturedImage; }
  bool isLoading() const { return m_isLoading; }
  bool isCameraError() const { return m_isCameraError; }
  const QString& cameraErrorMessage() const { return m_cameraErrorMessage; }

  // Shows image in the window (sets the flag); the flag alone.
  void setCapturedImage(const QImage& image);
  void setIsCapturedImage(bool flag);
  void setIsLoading(bool flag);
  void setIsCameraError(bool flag);
  void setCameraErrorMessage(const QString& message);
  // Called at capture time; only notifies.
  void setVeltoCameraImage();
  // Drops the result of an upload still running (its page was left).
  void abandonUpload();

  // Summary of the last answer of this side; none before the first.
  const std::optional<CaptureFrontIDModel>& model() const { return model_; }

signals:
  void changed();
  void isCapturedImageChanged();
  void capturedImageChanged();
  void isLoadingChanged();
  void isCameraErrorChanged();
  void cameraErrorMessageChanged();
  // An upload ended and its message went to the host (tests wait for it).
  void uploadFinished();

protected:
  CaptureIDNotifier(Services& services, std::string_view fileName, const char* screenId, QObject* parent);

  // The shared upload steps: busy flag, image in the window, scaled and
  // encoded copy stored under the side's file name, sent to path under
  // part name.  answered gets the stored file's absolute path and the
  // answer's body, unless the upload was abandoned meanwhile.  An image that
  // cannot be encoded or stored shows "Take picture failed" and ends the
  // upload there (nothing is sent).
  void startUpload(const ekyc_sdk::RgbImage& image, const QString& path, const QString& name,
                   std::function<void(QString filePath, QByteArray body)> answered);
  // Reads an answer: the JSON object embedded in the message (or the
  // client's error object) and its summary, stored as model().  A summary
  // that cannot be read (a key of the wrong type) counts as refused.
  api::Json readAnswer(const QByteArray& body);
  void notifyUploadFinished() { emit uploadFinished(); }

  Services& services_;

private:
  std::string_view fileName_;
  const char* screenId_;
  bool m_isCapturedImage = false;
  QImage m_capturedImage;
  bool m_isLoading = false;
  bool m_isCameraError = false;
  QString m_cameraErrorMessage;
  std::optional<CaptureFrontIDModel> model_;
  std::uint64_t ticket_ = 0;
};

}  // namespace ekyc
