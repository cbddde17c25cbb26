/*
 * Sends multipart uploads to the partner's document service and builds the query paths of its
 * parse calls. upload, uploadImageLivenessCard and uploadVideo fix the part name, file name and
 * content type, then pass them to send. send fills in the transport settings, partner headers and
 * partner time limits. It maps a time-out or a transport fault to one of the fixed 408 answers, so
 * the callback gets an HttpResponse in every case, and only calls made with Notice::OnTimeout show
 * a notice.
 */
#include "api/api_hux_helper.h"

#include <QUrl>

#include "api/http_exchange.h"
#include "common/log.h"
#include "core/services.h"

namespace ekyc::api {
namespace {

// An absent value becomes an empty, non-null array, so the header is still sent.
QByteArray headerValue(const std::optional<QString>& v) {
  QByteArray bytes = v.value_or(QString()).toUtf8();
  return bytes.isNull() ? QByteArray("") : bytes;
}

QString faceIdTypeQuery(const AppConfig& config) {
  // The face id type is percent-encoded so that a value holding & or = cannot add query
  // parameters; an absent value gives an empty parameter.
  return QString::fromLatin1(QUrl::toPercentEncoding(config.faceIdType().value_or(QString())));
}

QString cardSidePath(const AppConfig& config, const char* parseType) {
  QString path = QStringLiteral("rest/v1/services/parse?parseType=") + QLatin1String(parseType) +
                 QStringLiteral("&faceIdType=") + faceIdTypeQuery(config);
  // Only the exact text "OPEN_CARD" adds the source type; any other or absent liveness type leaves
  // it out.
  if (config.livenessType().value_or(QString()) == QLatin1String("OPEN_CARD"))
    path += QStringLiteral("&sourceType=CardService");
  return path;
}

}  // namespace

// An absent partner URL gives an empty base, so the path alone then becomes the request URL.
QString ApiHUXHelper::getUrl() const { return services_.config().huxUrl().value_or(QString()); }

HeaderList ApiHUXHelper::getHeaderFileUPload() const {
  const AppConfig& config = services_.config();
  const QByteArray token = headerValue(config.huxTokenKey());
  const QByteArray csrf = headerValue(config.huxXCsrfToken());
  // Both values are registered as log secrets before they are placed in the headers.
  ekyc_sdk::log::addSecret(token.toStdString());
  ekyc_sdk::log::addSecret(csrf.toStdString());
  HeaderList h;
  // No session JWT is sent here; the partner token and the CSRF value are the only credentials.
  h.append(Header("Content-Type", "multipart/form-data"));
  h.append(Header("TokenKey", token));
  h.append(Header("x-csrf-token", csrf));
  h.append(Header("ChannelType", "Web"));
  return h;
}

QString ApiHUXHelper::frontPath() const { return cardSidePath(services_.config(), "LegalIdFront"); }
QString ApiHUXHelper::backPath() const { return cardSidePath(services_.config(), "LegalIdBack"); }
QString ApiHUXHelper::registerFaceIdPath() const {
  return QStringLiteral("rest/v1/services/parse?parseType=RegisterFaceId&faceIdType=") +
         faceIdTypeQuery(services_.config());
}

HttpResponse ApiHUXHelper::timeoutAnswer() {
  return HttpResponse{408, QByteArrayLiteral("{\"statusCode\": -1, \"statusMessage\": \"Timed out\"}"), {}};
}

HttpResponse ApiHUXHelper::failureAnswer() {
  return HttpResponse{408, QByteArrayLiteral("{\"statusCode\": -2, \"statusMessage\": \"Something went wrong\"}"), {}};
}

void ApiHUXHelper::upload(const QString& path, const QString& filePath, const QString& name,
                          std::function<void(HttpResponse)> done) const {
  send(path, "image", filePath, name.toUtf8() + ".jpeg", "image/jpeg", Notice::OnTimeout, std::move(done));
}

void ApiHUXHelper::uploadImageLivenessCard(const QString& filePath, std::function<void(HttpResponse)> done) const {
  send(livenessCardPath, "filename", filePath, "liveness_card.jpeg", "image/jpeg", Notice::OnTimeout, std::move(done));
}

void ApiHUXHelper::uploadVideo(const QString& path, const QString& filePath,
                               std::function<void(HttpResponse)> done) const {
  const bool ios = services_.isIOS();
  send(path, "video", filePath, ios ? "livenss.mov" : "liveness.mp4", ios ? "file/mov" : "file/mp4", Notice::Never,
       std::move(done));
}

void ApiHUXHelper::send(const QString& path, const QByteArray& field, const QString& filePath,
                        const QByteArray& fileName, const QByteArray& contentType, Notice notice,
                        std::function<void(HttpResponse)> done) const {
  detail::ExchangeRequest req;
  req.method = "POST";
  // getUrl() and path are joined directly, with no separator added.
  req.url = QUrl(getUrl() + path);
  req.headers = getHeaderFileUPload();
  req.scheduler = &services_.scheduler();
  req.maxResponseBytes = services_.settings().maxResponseBytes;
  req.extraCaCertificateFiles = services_.settings().extraCaCertificateFiles;
  req.allowPlainHttpToLoopback = services_.settings().allowPlainHttpToLoopback;
  req.filePart = detail::FilePart{field, fileName, contentType, filePath};
  // Every partner upload shares one send limit and one deadline, whatever the file.
  req.sendLimitMs = services_.settings().partnerSendTimeoutMs;
  req.deadlineMs = services_.settings().partnerDeadlineMs;
  // Only the Notice value and the callback are captured. The answer is passed on unparsed,
  // whatever its HTTP status.
  detail::startExchange(std::move(req), receiver_, guarded_, [&services = services_, notice, done = std::move(done)](detail::ExchangeOutcome out) {
    switch (out.end) {
      case detail::ExchangeEnd::TimedOut:
        // The time-out answer is returned whether or not the notice is shown.
        if (notice == Notice::OnTimeout) services.notices().showError(QStringLiteral("Timed out"));
        return done(timeoutAnswer());
      case detail::ExchangeEnd::Failed: return done(failureAnswer());
      case detail::ExchangeEnd::Answered: return done(std::move(out.response));
    }
  });
}

}  // namespace ekyc::api
