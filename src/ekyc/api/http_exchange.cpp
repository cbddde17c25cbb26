#include "api/http_exchange.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThread>
#include <QTimer>
#include <mutex>

#include "api/models/header_value.h"
#include "common/log.h"
#include "platform/scheduler.h"

namespace ekyc::api::detail {
namespace {

using platform::Scheduler;

// What Qt may hold of an answer before this exchange has read it: the cap on
// the answer is then enforced within this much.
constexpr qint64 kReadBufferBytes = 256 * 1024;

QNetworkAccessManager* manager() {
  // One manager per thread (Qt requires it to live on the thread that uses it);
  // it lives as long as the thread.
  static thread_local QNetworkAccessManager* nam = nullptr;
  if (!nam) {
    nam = new QNetworkAccessManager();
    nam->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    nam->setStrictTransportSecurityEnabled(false);
    QObject::connect(QThread::currentThread(), &QThread::finished, nam, &QObject::deleteLater);
  }
  return nam;
}

// The extra CA certificates, read once per list of files (not per request).
QList<QSslCertificate> extraCaCertificates(const QStringList& files) {
  static std::mutex mutex;
  static QStringList readFiles;
  static QList<QSslCertificate> certs;
  std::lock_guard lock(mutex);
  if (files != readFiles) {
    certs.clear();
    for (const QString& file : files) {
      const auto found = QSslCertificate::fromPath(file, QSsl::Pem);
      if (found.isEmpty()) EKYC_LOG(Warning) << "no CA certificate in " << file.toStdString();
      certs += found;
    }
    readFiles = files;
  }
  return certs;
}

QSslConfiguration tlsConfiguration(const QStringList& extraCaCertificateFiles) {
  QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
  conf.setProtocol(QSsl::TlsV1_2OrLater);
  conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
  conf.addCaCertificates(extraCaCertificates(extraCaCertificateFiles));
  return conf;
}

// Faults of the connection itself: whatever status line may have arrived, the
// answer is not complete.  Qt's other error codes (the 2xx and 4xx groups, the
// proxy's 407, the protocol group's 400/418) only mirror an HTTP status.
bool isTransportFault(QNetworkReply::NetworkError e) {
  const int code = static_cast<int>(e);
  if (code >= 1 && code <= 99) return true;  // connection, TLS, redirect faults
  if (code >= 101 && code <= 199) return e != QNetworkReply::ProxyAuthenticationRequiredError;
  return e == QNetworkReply::ProtocolUnknownError || e == QNetworkReply::ProtocolFailure;
}

bool isSafeHeaderName(const QByteArray& name) {
  if (name.isEmpty()) return false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F || c == ':') return false;
  }
  return true;
}

QString where(const QUrl& url) { return url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo); }

class Exchange : public QObject {
public:
  Exchange(ExchangeRequest request, QPointer<QObject> receiver, bool guarded,
           std::function<void(ExchangeOutcome)> done)
      : req_(std::move(request)), receiver_(std::move(receiver)), guarded_(guarded), done_(std::move(done)) {}

  void start() {
    // A caller that goes away takes its exchange with it: nothing is
    // delivered, and nothing of the services it came from (the clock of the
    // time limits) is touched once they are gone, whenever the connection
    // ends.  State objects, the callers, go before the rest of their services.
    if (guarded_ && receiver_) connect(receiver_.data(), &QObject::destroyed, this, [this] { drop(); });
    EKYC_LOG(Debug) << req_.method.constData() << " " << where(req_.url).toStdString();
    if (!isAllowedUrl(req_.url, req_.allowPlainHttpToLoopback)) {
      failLater(ErrorKind::Refused, QStringLiteral("refused: only https (or http to loopback when allowed)"));
      return;
    }
    for (const auto& h : req_.headers) {
      // The last guard against request splitting: values are checked where
      // they enter, and nothing with a control character reaches the wire.
      if (!isSafeHeaderName(h.first) || !isSafeHeaderValue(h.second)) {
        failLater(ErrorKind::Refused,
                  QStringLiteral("refused: header \"%1\" holds a control character").arg(QString::fromLatin1(h.first)));
        return;
      }
    }
    currentUrl_ = req_.url;
    QNetworkRequest nr(req_.url);
    QHttpMultiPart* multipart = nullptr;
    if (req_.filePart) {
      multipart = buildMultipart(*req_.filePart);
      if (!multipart) {
        failLater(ErrorKind::File, QStringLiteral("cannot read the file to upload"));
        return;
      }
    }
    for (const auto& h : req_.headers) nr.setRawHeader(h.first, h.second);
    nr.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    nr.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    nr.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    nr.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    nr.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (req_.url.scheme() == QLatin1String("https"))
      nr.setSslConfiguration(tlsConfiguration(req_.extraCaCertificateFiles));

    if (multipart)
      reply_ = manager()->sendCustomRequest(nr, req_.method, multipart);
    else if (req_.hasBody)
      reply_ = manager()->sendCustomRequest(nr, req_.method, req_.body);
    else
      reply_ = manager()->sendCustomRequest(nr, req_.method);
    reply_->setParent(this);
    reply_->setReadBufferSize(kReadBufferBytes);
    // Qt hands the limit to its network thread only once the request is under
    // way there (for requests with a body, the first setting can arrive too
    // early and be lost): repeat it as soon as the request is sent.
    connect(reply_, &QNetworkReply::socketStartedConnecting, this, [this] { reply_->setReadBufferSize(kReadBufferBytes); });
    connect(reply_, &QNetworkReply::requestSent, this, [this] { reply_->setReadBufferSize(kReadBufferBytes); });
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] { onHeaders(); });
    connect(reply_, &QNetworkReply::readyRead, this, [this] { onData(); });
    connect(reply_, &QNetworkReply::redirected, this, [this](const QUrl& to) { onRedirect(to); });
    connect(reply_, &QNetworkReply::sslErrors, this, [](const QList<QSslError>& errors) {
      // Reported only; the handshake fails because nothing ignores them.
      for (const auto& e : errors) EKYC_LOG(Warning) << "TLS: " << e.errorString().toStdString();
    });
    connect(reply_, &QNetworkReply::finished, this, [this] { onFinished(); });

    Scheduler& clock = *req_.scheduler;
    if (req_.deadlineMs > 0) deadlineTimer_ = clock.setTimeout(timeoutCallback(), req_.deadlineMs);
    if (req_.sendLimitMs > 0) sendTimer_ = clock.setTimeout(timeoutCallback(), req_.sendLimitMs);
  }

private:
  // The one file part, read from the file while it is sent.  nullptr when the
  // file cannot be opened.
  QHttpMultiPart* buildMultipart(const FilePart& part) {
    auto* file = new QFile(part.path, this);
    if (!file->open(QIODevice::ReadOnly)) return nullptr;
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray boundary = "ekyc-boundary-";
    for (int i = 0; i < 24; ++i)
      boundary += kAlphabet[QRandomGenerator::global()->bounded(int(sizeof kAlphabet - 1))];
    auto quoted = [](QByteArray v) {
      v.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
      return v;
    };
    auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType, this);
    multipart->setBoundary(boundary);
    QHttpPart filePart;
    filePart.setRawHeader("content-type", part.contentType);
    filePart.setRawHeader("content-disposition", "form-data; name=\"" + quoted(part.field) + "\"; filename=\"" +
                                                     quoted(part.fileName) + "\"");
    filePart.setBodyDevice(file);
    file->setParent(multipart);
    multipart->append(filePart);
    replaceContentType(req_.headers, "multipart/form-data; boundary=" + boundary);
    return multipart;
  }

  Scheduler::Callback timeoutCallback() {
    QPointer<Exchange> self(this);
    return [self] {
      if (self) self->finish(ExchangeOutcome{ExchangeEnd::TimedOut, {}, {}});
    };
  }

  void onHeaders() {
    if (finished_) return;
    reply_->setReadBufferSize(kReadBufferBytes);
    if (headersSeen_) return;
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Interim and redirect answers are not the answer.
    if (!status.isValid() || status.toInt() < 200 || (status.toInt() >= 300 && status.toInt() < 400)) return;
    headersSeen_ = true;
    Scheduler& clock = *req_.scheduler;
    if (sendTimer_) clock.cancel(std::exchange(sendTimer_, 0));
    if (req_.readLimitMs > 0) readTimer_ = clock.setTimeout(timeoutCallback(), req_.readLimitMs);
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > req_.maxResponseBytes) tooLarge();
  }

  void onData() {
    if (finished_) return;
    if (!headersSeen_) onHeaders();
    if (finished_) return;
    const qint64 cap = req_.maxResponseBytes;
    // Read what Qt holds in bounded portions; stop as soon as the total passes the cap.
    while (reply_->bytesAvailable() > 0) {
      const qint64 room = cap + 1 - body_.size();
      body_ += reply_->read(std::max<qint64>(1, std::min(room, reply_->bytesAvailable())));
      if (body_.size() > cap) return tooLarge();
    }
  }

  void tooLarge() {
    fail(ErrorKind::Refused, QStringLiteral("answer larger than %1 bytes refused")
                                    .arg(req_.maxResponseBytes));
  }

  void onRedirect(const QUrl& to) {
    // Qt has already moved the reply's URL to the target: compare with where
    // this exchange stands.
    const QUrl from = currentUrl_;
    const QUrl target = from.resolved(to);
    if (++redirects_ > kMaxRedirects) {
      fail(ErrorKind::Network, QStringLiteral("more than %1 redirects").arg(kMaxRedirects));
      return;
    }
    if (target.scheme() == from.scheme() && target.host() == from.host() &&
        target.port(-1) == from.port(-1) && isAllowedUrl(target, req_.allowPlainHttpToLoopback)) {
      currentUrl_ = target;
      emit reply_->redirectAllowed();
      return;
    }
    // The request carries the session token: never let it travel elsewhere.
    fail(ErrorKind::Refused, QStringLiteral("redirect to another host or scheme refused"));
  }

  void onFinished() {
    if (finished_) return;
    onData();
    if (finished_) return;
    const auto err = reply_->error();
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isTransportFault(err) || !status.isValid()) {
      fail(ErrorKind::Network, reply_->errorString());
      return;
    }
    if (status.toInt() < 200) {
      // Only interim answers came (a redirect that Qt gave up on, "100 Continue").
      fail(ErrorKind::Network, QStringLiteral("no final answer (HTTP %1)").arg(status.toInt()));
      return;
    }
    ExchangeOutcome out{ExchangeEnd::Answered, {}, {}};
    out.response.statusCode = status.toInt();
    out.response.body = std::move(body_);
    for (const auto& pair : reply_->rawHeaderPairs()) out.response.headers.append(pair);
    EKYC_LOG(Debug) << out.response.statusCode << " " << where(req_.url).toStdString() << " ("
                    << out.response.body.size() << " bytes)";
    finish(std::move(out));
  }

  void fail(ErrorKind kind, QString message) {
    EKYC_LOG(Warning) << req_.method.constData() << " " << where(req_.url).toStdString()
                      << " failed: " << message.toStdString();
    finish(ExchangeOutcome{ExchangeEnd::Failed, {}, Error{kind, message.toStdString()}});
  }

  void failLater(ErrorKind kind, QString message) {
    QPointer<Exchange> self(this);
    postToLoop([self, kind, message] {
      if (self) self->fail(kind, message);
    });
  }

  // Ends the exchange without an answer: timers cancelled, the request aborted.
  void drop() {
    if (finished_) return;
    finished_ = true;
    stop();
    done_ = nullptr;
    deleteLater();
  }

  void stop() {
    Scheduler& clock = *req_.scheduler;
    for (auto* id : {&deadlineTimer_, &sendTimer_, &readTimer_})
      if (*id) clock.cancel(std::exchange(*id, 0));
    if (reply_) {
      reply_->disconnect(this);
      if (reply_->isRunning()) reply_->abort();
    }
  }

  void finish(ExchangeOutcome outcome) {
    if (finished_) return;
    finished_ = true;
    stop();
    if (outcome.end == ExchangeEnd::TimedOut) EKYC_LOG(Warning) << "time-out: " << where(req_.url).toStdString();
    deleteLater();
    // The answer is delivered on a later turn of the loop so that callers never
    // re-enter Qt Network from inside one of its signals.
    auto done = std::move(done_);
    QPointer<QObject> receiver = receiver_;
    const bool guarded = guarded_;
    postToLoop([done = std::move(done), receiver, guarded, outcome = std::move(outcome)]() mutable {
      if (guarded && !receiver) return;
      if (done) done(std::move(outcome));
    });
  }

  ExchangeRequest req_;
  QPointer<QObject> receiver_;
  bool guarded_;
  std::function<void(ExchangeOutcome)> done_;
  QNetworkReply* reply_ = nullptr;
  QUrl currentUrl_;
  QByteArray body_;
  int redirects_ = 0;
  bool headersSeen_ = false;
  bool finished_ = false;
  Scheduler::TimerId deadlineTimer_ = 0, sendTimer_ = 0, readTimer_ = 0;
};

}  // namespace

void postToLoop(std::function<void()> fn) {
  // The manager lives on this thread, so the call runs on this thread's loop.
  QTimer::singleShot(0, manager(), std::move(fn));
}

bool isAllowedUrl(const QUrl& url, bool allowPlainHttpToLoopback) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  if (url.scheme() == QLatin1String("https")) return true;
  if (url.scheme() != QLatin1String("http") || !allowPlainHttpToLoopback) return false;
  const QString host = url.host();
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  QHostAddress address;
  return address.setAddress(host) && address.isLoopback();
}

bool isSafeHeaderValue(const QByteArray& value) {
  return !hasControlCharacter(std::string_view(value.constData(), std::size_t(value.size())));
}

void startExchange(ExchangeRequest request, QPointer<QObject> receiver, bool guarded,
                   std::function<void(ExchangeOutcome)> done) {
  auto* exchange = new Exchange(std::move(request), std::move(receiver), guarded, std::move(done));
  exchange->start();
}

void replaceContentType(HeaderList& headers, const QByteArray& value) {
  for (auto& h : headers) {
    if (h.first.compare("Content-Type", Qt::CaseInsensitive) == 0) {
      h.second = value;
      return;
    }
  }
  headers.prepend(Header("Content-Type", value));
}

}  // namespace ekyc::api::detail
