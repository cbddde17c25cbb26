#include "api/http_exchange.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThread>
#include <QTimer>

#include "common/log.h"
#include "platform/scheduler.h"

namespace ekyc::api::detail {
namespace {

using platform::Scheduler;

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

QSslConfiguration tlsConfiguration(const QStringList& extraCaCertificateFiles) {
  QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
  conf.setProtocol(QSsl::TlsV1_2OrLater);
  conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
  for (const QString& file : extraCaCertificateFiles) {
    const auto certs = QSslCertificate::fromPath(file, QSsl::Pem);
    if (certs.isEmpty()) EKYC_LOG(Warning) << "no CA certificate in " << file.toStdString();
    conf.addCaCertificates(certs);
  }
  return conf;
}

// Session tokens handed out in an answer become log secrets before the answer
// itself is logged.
void registerTokensIn(const QByteArray& body) {
  static const QRegularExpression jwt(QStringLiteral("\"jwt\"\\s*:\\s*\"([^\"]+)\""));
  auto it = jwt.globalMatch(QString::fromUtf8(body));
  while (it.hasNext()) ekyc_sdk::log::addSecret(it.next().captured(1).toStdString());
}

bool isTransportError(QNetworkReply::NetworkError e) {
  const int code = static_cast<int>(e);
  // 1..199: connection, TLS and proxy faults; 301..399: protocol faults.  The
  // 2xx and 4xx groups only mirror an HTTP status and carry a real answer.
  return (code >= 1 && code <= 199) || (code >= 301 && code <= 399);
}

class Exchange : public QObject {
public:
  Exchange(ExchangeRequest request, QPointer<QObject> receiver, bool guarded,
           std::function<void(ExchangeOutcome)> done)
      : req_(std::move(request)), receiver_(std::move(receiver)), guarded_(guarded), done_(std::move(done)) {}

  void start() {
    const QString where = req_.url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
    EKYC_LOG(Debug) << req_.method.constData() << " " << where.toStdString();
    if (!isAllowedUrl(req_.url)) {
      failLater(ErrorKind::Refused, QStringLiteral("refused: only https (or http to loopback) is allowed"));
      return;
    }
    currentUrl_ = req_.url;
    QNetworkRequest nr(req_.url);
    for (const auto& h : req_.headers) nr.setRawHeader(h.first, h.second);
    nr.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    nr.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    nr.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    nr.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    nr.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (req_.url.scheme() == QLatin1String("https")) nr.setSslConfiguration(tlsConfiguration(req_.extraCaCertificateFiles));

    reply_ = req_.hasBody ? manager()->sendCustomRequest(nr, req_.method, req_.body)
                          : manager()->sendCustomRequest(nr, req_.method);
    reply_->setParent(this);
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] { onHeaders(); });
    connect(reply_, &QNetworkReply::readyRead, this, [this] { onData(); });
    connect(reply_, &QNetworkReply::redirected, this, [this](const QUrl& to) { onRedirect(to); });
    connect(reply_, &QNetworkReply::sslErrors, this, [](const QList<QSslError>& errors) {
      // Reported only; the handshake fails because nothing ignores them.
      for (const auto& e : errors) EKYC_LOG(Warning) << "TLS: " << e.errorString().toStdString();
    });
    connect(reply_, &QNetworkReply::finished, this, [this] { onFinished(); });

    Scheduler& clock = *req_.scheduler;
    if (req_.wholeLimitMs > 0) wholeTimer_ = clock.setTimeout(timeoutCallback(), req_.wholeLimitMs);
    if (req_.sendLimitMs > 0) sendTimer_ = clock.setTimeout(timeoutCallback(), req_.sendLimitMs);
  }

private:
  Scheduler::Callback timeoutCallback() {
    QPointer<Exchange> self(this);
    return [self] {
      if (self) self->finish(ExchangeOutcome{ExchangeEnd::TimedOut, {}, {}});
    };
  }

  void onHeaders() {
    if (headersSeen_ || finished_) return;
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
    body_ += reply_->readAll();
    if (body_.size() > req_.maxResponseBytes) tooLarge();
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
    if (target.scheme() == from.scheme() && target.host() == from.host() &&
        target.port(-1) == from.port(-1) && isAllowedUrl(target)) {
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
    if (isTransportError(err) || !status.isValid()) {
      fail(ErrorKind::Network, reply_->errorString());
      return;
    }
    ExchangeOutcome out{ExchangeEnd::Answered, {}, {}};
    out.response.statusCode = status.toInt();
    out.response.body = std::move(body_);
    for (const auto& pair : reply_->rawHeaderPairs()) out.response.headers.append(pair);
    const QString where = req_.url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
    if (req_.logBody) {
      registerTokensIn(out.response.body.left(8192));
      EKYC_LOG(Debug) << out.response.statusCode << " " << where.toStdString() << " "
                      << out.response.body.left(4096).toStdString();
    } else {
      EKYC_LOG(Debug) << out.response.statusCode << " " << where.toStdString() << " ("
                      << out.response.body.size() << " bytes)";
    }
    finish(std::move(out));
  }

  void fail(ErrorKind kind, QString message) {
    EKYC_LOG(Warning) << req_.method.constData() << " "
                      << req_.url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toStdString()
                      << " failed: " << message.toStdString();
    finish(ExchangeOutcome{ExchangeEnd::Failed, {}, Error{kind, message.toStdString()}});
  }

  void failLater(ErrorKind kind, QString message) {
    QPointer<Exchange> self(this);
    postToLoop([self, kind, message] {
      if (self) self->fail(kind, message);
    });
  }

  void finish(ExchangeOutcome outcome) {
    if (finished_) return;
    finished_ = true;
    Scheduler& clock = *req_.scheduler;
    for (auto* id : {&wholeTimer_, &sendTimer_, &readTimer_})
      if (*id) clock.cancel(std::exchange(*id, 0));
    if (outcome.end == ExchangeEnd::TimedOut)
      EKYC_LOG(Warning) << "time-out: " << req_.url.toString(QUrl::RemoveQuery).toStdString();
    if (reply_) {
      reply_->disconnect(this);
      if (reply_->isRunning()) reply_->abort();
    }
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
  bool headersSeen_ = false;
  bool finished_ = false;
  Scheduler::TimerId wholeTimer_ = 0, sendTimer_ = 0, readTimer_ = 0;
};

}  // namespace

void postToLoop(std::function<void()> fn) {
  // The manager lives on this thread, so the call runs on this thread's loop.
  QTimer::singleShot(0, manager(), std::move(fn));
}

bool isAllowedUrl(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  if (url.scheme() == QLatin1String("https")) return true;
  if (url.scheme() != QLatin1String("http")) return false;
  const QString host = url.host();
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  QHostAddress address;
  return address.setAddress(host) && address.isLoopback();
}

void startExchange(ExchangeRequest request, QPointer<QObject> receiver, bool guarded,
                   std::function<void(ExchangeOutcome)> done) {
  auto* exchange = new Exchange(std::move(request), std::move(receiver), guarded, std::move(done));
  exchange->start();
}

QByteArray buildMultipart(const QByteArray& field, const QByteArray& fileName,
                          const QByteArray& partContentType, const QByteArray& content,
                          QByteArray* contentType) {
  static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  QByteArray boundary = "ekyc-boundary-";
  for (int i = 0; i < 24; ++i)
    boundary += kAlphabet[QRandomGenerator::global()->bounded(int(sizeof kAlphabet - 1))];
  auto quoted = [](QByteArray v) {
    v.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return v;
  };
  QByteArray body;
  body.reserve(content.size() + 256);
  body += "--" + boundary + "\r\n";
  body += "content-type: " + partContentType + "\r\n";
  body += "content-disposition: form-data; name=\"" + quoted(field) + "\"; filename=\"" + quoted(fileName) + "\"\r\n";
  body += "\r\n";
  body += content;
  body += "\r\n--" + boundary + "--\r\n";
  if (contentType) *contentType = "multipart/form-data; boundary=" + boundary;
  return body;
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
