#pragma once
// Client of the partner bank's document service (partner capture mode):
// multipart uploads of card images, the face image or the face video.  The
// caller always receives an answer whose body is a JSON object: the service's
// own (any HTTP status) or one of the two synthetic 408 answers.
#include <QObject>
#include <QPointer>
#include <QString>

#include "api/api_result.h"

namespace ekyc {
class Services;
}

namespace ekyc::api {

class ApiHUXHelper {
public:
  // Uses the partner settings of the services' configuration; when receiver
  // is given and destroyed before the answer, the callback is not called.
  explicit ApiHUXHelper(Services& services, QObject* receiver = nullptr)
      : services_(services), receiver_(receiver), guarded_(receiver != nullptr) {}

  QString getUrl() const;
  HeaderList getHeaderFileUPload() const;

  // Part "image", name + ".jpeg", "image/jpeg".  Notice "Timed out" on time-out.
  void upload(const QString& path, const QString& filePath, const QString& name,
              std::function<void(HttpResponse)> done) const;
  // Part "filename", "liveness_card.jpeg", "image/jpeg".  Notice "Timed out" on time-out.
  void uploadImageLivenessCard(const QString& filePath, std::function<void(HttpResponse)> done) const;
  // Part "video"; "livenss.mov" "file/mov" on iOS, "liveness.mp4" "file/mp4" elsewhere.  No notice.
  void uploadVideo(const QString& path, const QString& filePath, std::function<void(HttpResponse)> done) const;

  // Paths of the capture flows, ending in the percent-encoded face id type
  // (and "&sourceType=CardService" for the card sides in "OPEN_CARD" mode).
  QString frontPath() const;
  QString backPath() const;
  QString registerFaceIdPath() const;
  static inline const QString livenessCardPath =
      QStringLiteral("rest/v1/services/liveness?action=verify&sourceType=CardService");

  static HttpResponse timeoutAnswer();
  static HttpResponse failureAnswer();

private:
  enum class Notice { OnTimeout, Never };
  void send(const QString& path, const QByteArray& field, const QString& filePath,
            const QByteArray& fileName, const QByteArray& contentType, Notice notice,
            std::function<void(HttpResponse)> done) const;
  Services& services_;
  QPointer<QObject> receiver_;
  bool guarded_ = false;
};

}  // namespace ekyc::api
