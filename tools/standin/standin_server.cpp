#include "standin_server.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

#include <nlohmann/json.hpp>

#include "standin_answers.h"
#include "standin_service.h"

namespace ekyc::standin {
namespace {

// If a head grows past this size without its blank line, the connection is aborted with no answer.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;

// Status codes outside this list still get a reason phrase, "Status", so the status line stays
// well-formed.
QByteArray reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// TLS server: every accepted socket starts the server handshake with the
// stand-in's certificate before any byte of HTTP is read.
class TlsServer : public QTcpServer {
public:
  TlsServer(QSslConfiguration conf, QObject* parent) : QTcpServer(parent), conf_(std::move(conf)) {}

protected:
  // The socket is queued for nextPendingConnection before the handshake starts. Reads on it return
  // decrypted bytes.
  void incomingConnection(qintptr descriptor) override {
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
      delete socket;
      return;
    }
    socket->setSslConfiguration(conf_);
    addPendingConnection(socket);
    socket->startServerEncryption();
  }

private:
  QSslConfiguration conf_;
};

// In discard mode at most this much of a body is kept; the rest only counts toward bodySize.
constexpr qint64 kKeptBodyBytes = 64 * 1024;

// Reads one request from a socket; the stand-in answers with "Connection: close".
struct Parser : QObject {
  // Holds bytes read but not yet consumed: first the head up to its blank line, then body bytes,
  // then anything past the body.
  QByteArray buffer;
  bool headersDone = false;
  bool discard = false;
  qint64 contentLength = 0;
  // Counts the body bytes consumed so far; used in discard mode only.
  qint64 received = 0;
  RecordedRequest request;
  // Set once an answer is due; any later bytes go to recordSmuggled instead of this parser.
  bool done = false;
};

// The request line and header lines of a request head (without the blank line).
bool parseHead(const QByteArray& head, RecordedRequest& request) {
  // Splitting on LF and trimming drops the CR of CRLF lines, so heads with bare LF parse too. The
  // request line must have exactly three space-separated parts.
  const QList<QByteArray> lines = head.split('\n');
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  if (first.size() != 3) return false;
  request.method = first[0];
  request.target = first[1];
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    const qsizetype colon = line.indexOf(':');
    // Lines with no colon, or starting with one, are skipped. Repeated headers are all kept, in
    // order.
    if (colon <= 0) continue;
    request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
  }
  return true;
}

// Waits up to 10 s for the program to start and 60 s for it to finish. On a non-zero exit, error
// gets the program's stderr text.
bool runOpenssl(const QStringList& args, QString* error) {
  QProcess p;
  p.start(QStringLiteral("openssl"), args);
  if (!p.waitForStarted(10000)) {
    if (error) *error = QStringLiteral("openssl not found");
    return false;
  }
  p.waitForFinished(60000);
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    if (error) *error = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
    return false;
  }
  return true;
}

}  // namespace

// Returns the first match, comparing names case-insensitively. An absent header and an empty one
// both give an empty array.
QByteArray RecordedRequest::header(const QByteArray& name) const {
  for (const auto& h : headers)
    if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
  return {};
}

QList<QByteArray> RecordedRequest::headerNames() const {
  QList<QByteArray> names;
  for (const auto& h : headers) names.append(h.first);
  return names;
}

bool makeCertificates(const QString& dir, QString* error) {
  QDir().mkpath(dir);
  const QString ca = dir + "/ca.pem", caKey = dir + "/ca.key", key = dir + "/server.key",
                csr = dir + "/server.csr", cert = dir + "/server.pem", ext = dir + "/server.ext";
  // Existing files are reused, so the CA a client trusts stays the same across runs in one
  // directory. Only ca.pem, server.key and server.pem are checked.
  if (QFile::exists(ca) && QFile::exists(key) && QFile::exists(cert)) return true;
  QFile extFile(ext);
  if (!extFile.open(QIODevice::WriteOnly)) {
    if (error) *error = QStringLiteral("cannot write in ") + dir;
    return false;
  }
  extFile.write("basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
                "extendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n");
  extFile.close();
  const QString days = QStringLiteral("30");
  // Three openssl steps run in order, and && stops at the first failure, leaving its message in
  // error. They make a self-signed CA key and certificate, then a server key and request, then the
  // server certificate signed by that CA with the extension file above, each valid for 30 days.
  return runOpenssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                     "-keyout", caKey, "-out", ca, "-days", days, "-subj", "/CN=Stand-in test CA",
                     "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"},
                    error) &&
         runOpenssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key,
                     "-out", csr, "-subj", "/CN=127.0.0.1"},
                    error) &&
         runOpenssl({"x509", "-req", "-in", csr, "-CA", ca, "-CAkey", caKey, "-CAcreateserial", "-out", cert, "-days",
                     days, "-extfile", ext},
                    error);
}

StandinServer::StandinServer(QObject* parent) : QObject(parent), service_(std::make_unique<StandinService>()) {}
StandinServer::~StandinServer() { stop(); }

StandinService& StandinServer::service() { return *service_; }

bool StandinServer::start(const Options& options, QString* error) {
  // Kept for maxRequestBytes, which the readyRead handler checks on every request.
  options_ = options;
  service_->setOtpCode(options.otpCode);
  service_->setPartnerToken(options.partnerToken);
  if (options.http) {
    http_ = new QTcpServer(this);
    if (!http_->listen(QHostAddress::LocalHost, options.httpPort)) {
      if (error) *error = QStringLiteral("http: ") + http_->errorString();
      return false;
    }
    // Drains every queued connection on each signal, since one signal can stand for several.
    connect(http_, &QTcpServer::newConnection, this, [this] {
      while (auto* s = http_->nextPendingConnection()) accept(s, false);
    });
  }
  if (options.https) {
    const QString dir = options.certDir.isEmpty() ? QDir::tempPath() + "/ekyc-standin-certs" : options.certDir;
    if (!makeCertificates(dir, error)) return false;
    caPath_ = dir + "/ca.pem";
    QFile certFile(dir + "/server.pem"), keyFile(dir + "/server.key");
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
      if (error) *error = QStringLiteral("cannot read the certificate in ") + dir;
      return false;
    }
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setLocalCertificate(QSslCertificate(certFile.readAll(), QSsl::Pem));
    conf.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem));
    conf.setProtocol(QSsl::TlsV1_2OrLater);
    conf.setPeerVerifyMode(QSslSocket::VerifyNone);  // clients present no certificate
    https_ = new TlsServer(conf, this);
    if (!https_->listen(QHostAddress::LocalHost, options.httpsPort)) {
      if (error) *error = QStringLiteral("https: ") + https_->errorString();
      return false;
    }
    connect(https_, &QTcpServer::newConnection, this, [this] {
      while (auto* s = https_->nextPendingConnection()) accept(s, true);
    });
  }
  return true;
}

// Only stops listening. Connections already accepted carry on and are deleted when they
// disconnect.
void StandinServer::stop() {
  if (http_) http_->close();
  if (https_) https_->close();
}

QUrl StandinServer::httpUrl() const {
  // Reads the bound port, so a port the system chose when listening is the one the URL shows.
  return http_ ? QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(http_->serverPort())) : QUrl();
}

QUrl StandinServer::httpsUrl() const {
  return https_ ? QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(https_->serverPort())) : QUrl();
}

QString StandinServer::caCertificatePath() const { return caPath_; }

void StandinServer::setScenario(const Scenario& scenario) { scenario_ = scenario; }
void StandinServer::clearScenario() { scenario_.reset(); }

void StandinServer::accept(QTcpSocket* socket, bool tls) {
  auto* parser = new Parser;
  // Owned by the socket, so the parser goes away when deleteLater deletes the socket.
  parser->setParent(socket);
  parser->request.tls = tls;
  connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  if (auto* ssl = qobject_cast<QSslSocket*>(socket)) {
    connect(ssl, &QSslSocket::sslErrors, ssl, [](const QList<QSslError>&) {});
  }
  connect(socket, &QTcpSocket::readyRead, this, [this, socket, parser] {
    if (parser->done) {
      // Anything after a complete request (a second request smuggled through a
      // header value) is recorded as a request of its own.
      const QByteArray more = socket->readAll();
      if (!more.isEmpty()) recordSmuggled(more, parser->request.tls);
      return;
    }
    parser->buffer += socket->readAll();
    if (!parser->headersDone) {
      const qsizetype end = parser->buffer.indexOf("\r\n\r\n");
      if (end < 0) {
        if (parser->buffer.size() > kMaxHeaderBytes) socket->abort();
        return;
      }
      const bool ok = parseHead(parser->buffer.left(end), parser->request);
      // The head and its blank line are removed, which leaves any body bytes already received at
      // the front of the buffer.
      parser->buffer.remove(0, end + 4);
      if (!ok) {
        parser->done = true;
        send(socket, Answer{400, "text/plain", "bad request line", {}}, nullptr);
        return;
      }
      parser->headersDone = true;
      // Any transfer coding is refused with 411, so a body is only ever framed by Content-Length.
      if (!parser->request.header("Transfer-Encoding").isEmpty()) {
        parser->done = true;
        send(socket, Answer{411, "text/plain", "length required", {}}, nullptr);
        return;
      }
      bool ok2 = true;
      const QByteArray length = parser->request.header("Content-Length");
      // A missing Content-Length means no body. A non-numeric, negative or over-limit value is
      // answered with 413.
      parser->contentLength = length.isEmpty() ? 0 : length.toLongLong(&ok2);
      if (!ok2 || parser->contentLength < 0 || parser->contentLength > options_.maxRequestBytes) {
        parser->done = true;
        send(socket, Answer{413, "text/plain", "request too large", {}}, nullptr);
        return;
      }
      // Decided once per request, when its head is complete, against the scenario active at that
      // moment.
      parser->discard = scenario_ && scenario_->discardBody && parser->request.target.contains(scenario_->pathContains);
    }
    if (parser->discard) {
      // Keep the first 64 KB, count the rest.
      const qint64 room = std::max<qint64>(0, kKeptBodyBytes - parser->request.body.size());
      const qint64 wanted = std::min<qint64>(parser->buffer.size(), parser->contentLength - parser->received);
      parser->request.body += parser->buffer.left(std::min(room, wanted));
      parser->received += wanted;
      parser->buffer.remove(0, wanted);
      if (parser->received < parser->contentLength) return;
      parser->request.bodySize = parser->received;
    } else {
      // Waits until the whole body is buffered; the 413 check above limits how large that can get.
      if (parser->buffer.size() < parser->contentLength) return;
      parser->request.body = parser->buffer.left(parser->contentLength);
      parser->request.bodySize = parser->contentLength;
      parser->buffer.remove(0, parser->contentLength);
    }
    parser->done = true;
    // Whatever followed the body in the same reads is taken out before handle runs, then recorded
    // as smuggled.
    const QByteArray after = std::exchange(parser->buffer, QByteArray());
    handle(socket, parser->request);
    if (!after.isEmpty()) recordSmuggled(after, parser->request.tls);
  });
}

void StandinServer::recordSmuggled(QByteArray bytes, bool tls) {
  // Splits at each blank line and treats every piece as a head of its own, including bytes that
  // follow a head. A piece whose request line does not parse is kept whole as the body.
  while (!bytes.isEmpty()) {
    RecordedRequest r;
    r.tls = tls;
    r.smuggled = true;
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    const QByteArray head = end < 0 ? bytes : bytes.left(end);
    bytes = end < 0 ? QByteArray() : bytes.mid(end + 4);
    if (!parseHead(head, r)) r.body = head;
    requests_.append(r);
    emit requestRecorded();
  }
}

void StandinServer::handle(QTcpSocket* socket, RecordedRequest request) {
  // Recorded before anything else, admin requests included; the requests listing leaves those out.
  requests_.append(request);
  emit requestRecorded();
  // Admin requests are answered at once and never reach the service or the scenario.
  if (auto answer = admin(request)) {
    send(socket, *answer, nullptr);
    return;
  }
  std::optional<Scenario> scenario;
  if (scenario_ && request.target.contains(scenario_->pathContains)) scenario = scenario_;
  // The service runs before the scenario is applied, so it is called even when the answer is then
  // dropped or never sent.
  Answer answer = service_->handle(request);
  if (!scenario) {
    send(socket, answer, nullptr);
    return;
  }
  // The first of drop, silent, endlessContinue and endlessChunked that is set decides the outcome,
  // and the rest of the scenario is not applied.
  if (scenario->drop) {
    socket->abort();
    return;
  }
  if (scenario->silent) return;  // the socket stays open until the client gives up
  if (scenario->endlessContinue) {
    sendEndlessContinue(socket);
    return;
  }
  if (scenario->endlessChunked) {
    sendEndlessChunks(socket);
    return;
  }
  // The changes below apply in order, later ones winning: echoed headers, status, body, padded
  // size, then a redirect that forces status 302 and the body "{}".
  if (scenario->echoHeaders) {
    Json lines = Json::array();
    for (const auto& h : request.headers) lines.push_back(Json::array({h.first.toStdString(), h.second.toStdString()}));
    Json echo = literalAnswer("lead/envelope", {{"status", "SUCCESS"}, {"code", "00"}, {"message", "Thành công"},
                                                {"path", request.target.toStdString()}, {"requestId", "echo"}});
    echo["headers"] = lines;
    answer.body = QByteArray::fromStdString(echo.dump(-1, ' ', false, Json::error_handler_t::replace));
  }
  // A status of 0 keeps the service's status.
  if (scenario->status) answer.status = scenario->status;
  if (scenario->body) answer.body = *scenario->body;
  if (scenario->bodySize >= 0) {
    QByteArray head = R"({"status":"SUCCESS","code":"","message":"","path":"","requestId":"","pad":")";
    // The fixed head is 75 bytes, so a bodySize of 1000 gives 923 'x' and a body of exactly 1000
    // bytes. Any bodySize of 77 or less gives the 77-byte body with no padding.
    const qint64 pad = std::max<qint64>(0, scenario->bodySize - head.size() - 2);
    answer.body = head + QByteArray(pad, 'x') + "\"}";
  }
  if (!scenario->redirectTo.isEmpty()) {
    answer.status = 302;
    answer.headers.append({"Location", scenario->redirectTo});
    answer.body = "{}";
  }
  // The socket may be gone when the timer fires; QPointer turns that into a skipped send. The
  // answer and a copy of the scenario travel inside the lambda, so later scenario changes do not
  // affect this answer.
  QPointer<QTcpSocket> guard(socket);
  auto sc = *scenario;
  QTimer::singleShot(scenario->delayMs, this, [this, guard, answer, sc] {
    if (guard) send(guard, answer, &sc);
  });
}

void StandinServer::send(QTcpSocket* socket, const Answer& answer, const Scenario* scenario) {
  QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " " + reason(answer.status) + "\r\n";
  head += "Content-Type: " + answer.contentType + "\r\n";
  for (const auto& h : answer.headers) head += h.first + ": " + h.second + "\r\n";
  // Content-Length counts the full body even when truncate or trickle changes what is actually
  // written.
  head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
  head += "Connection: close\r\n\r\n";
  // Truncate sends the head and the first half of the body, then closes, so the client receives
  // fewer bytes than announced.
  if (scenario && scenario->truncate) {
    socket->write(head + answer.body.left(answer.body.size() / 2));
    socket->disconnectFromHost();
    return;
  }
  if (scenario && scenario->trickleMs > 0) {
    socket->write(head);
    auto* timer = new QTimer(socket);
    // The position is shared so that every tick advances the same counter. One byte is written per
    // tick, and the socket closes after the last byte; the timer is owned by the socket and dies
    // with it.
    auto pos = std::make_shared<qsizetype>(0);
    const QByteArray body = answer.body;
    connect(timer, &QTimer::timeout, socket, [socket, timer, pos, body] {
      if (*pos >= body.size()) {
        timer->stop();
        socket->disconnectFromHost();
        return;
      }
      socket->write(body.mid((*pos)++, 1));
    });
    timer->start(scenario->trickleMs);
    return;
  }
  socket->write(head + answer.body);
  socket->disconnectFromHost();
}

void StandinServer::sendEndlessContinue(QTcpSocket* socket) {
  // Sends one interim 100 Continue now and another every 50 ms for as long as the socket lives,
  // and never a final response.
  auto* timer = new QTimer(socket);
  connect(timer, &QTimer::timeout, socket, [socket] { socket->write("HTTP/1.1 100 Continue\r\n\r\n"); });
  socket->write("HTTP/1.1 100 Continue\r\n\r\n");
  timer->start(50);
}

void StandinServer::sendEndlessChunks(QTcpSocket* socket) {
  socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\n"
                "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
  // A JSON text that never closes: an object with one ever longer string.
  const QByteArray opening = R"({"status":"SUCCESS","pad":")";
  // Chunk sizes are written in hexadecimal, as chunked framing requires; the closing zero-length
  // chunk is never sent.
  socket->write(QByteArray::number(opening.size(), 16) + "\r\n" + opening + "\r\n");
  static const QByteArray chunk = [] {
    const QByteArray data(64 * 1024, 'x');
    return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
  }();
  // Keep about 1 MB queued in the socket: as fast as the client reads, never
  // more memory here than that.
  auto refill = [socket] {
    // Stops once the socket leaves the connected state, so a client that closes ends the stream.
    while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 1024 * 1024)
      socket->write(chunk);
  };
  if (auto* ssl = qobject_cast<QSslSocket*>(socket))
    connect(ssl, &QSslSocket::encryptedBytesWritten, socket, refill);
  else
    connect(socket, &QTcpSocket::bytesWritten, socket, refill);
  refill();
}

// Paths are matched on the whole target, whatever the method, and an unknown path under
// /__standin/ gets 404.
std::optional<Answer> StandinServer::admin(const RecordedRequest& request) {
  // Admin path for a stand-in started as a program: POST /__standin/scenario
  // with {"pathContains","delayMs","status","body","bodySize","drop","truncate",
  // "trickleMs","redirectTo","echoHeaders","endlessChunked","silent",
  // "endlessContinue","discardBody"}; POST /__standin/reset clears it.
  // GET /__standin/requests lists what arrived; POST /__standin/clear-requests
  // forgets it.  POST /__standin/video-verdicts with {"verdicts": ["accept",
  // "reject", "reject_empty", ...]} judges the next face videos in that order.
  if (!request.target.startsWith("/__standin/")) return std::nullopt;
  if (request.target == "/__standin/requests") {
    // What arrived so far, admin requests left out.
    Json list = Json::array();
    for (const auto& r : requests_) {
      if (r.target.startsWith("/__standin/")) continue;
      Json headers = Json::array();
      for (const auto& h : r.headers) headers.push_back(Json::array({h.first.toStdString(), h.second.toStdString()}));
      list.push_back(Json{{"method", r.method.toStdString()}, {"target", r.target.toStdString()},
                          {"smuggled", r.smuggled}, {"bodySize", r.bodySize}, {"headers", headers}});
    }
    // Invalid UTF-8 in a header or target is replaced while dumping rather than throwing. Bodies
    // are left out; only their sizes are listed.
    return Answer{200, "application/json", QByteArray::fromStdString(list.dump(-1, ' ', false, Json::error_handler_t::replace)), {}};
  }
  if (request.target == "/__standin/clear-requests") {
    // Clears the list only; the scenario and the verdicts stay.
    requests_.clear();
    return Answer{200, "application/json", "{\"ok\":true}", {}};
  }
  if (request.target == "/__standin/reset") {
    clearScenario();
    return Answer{200, "application/json", "{\"ok\":true}", {}};
  }
  if (request.target == "/__standin/video-verdicts") {
    // Parsed without exceptions. Bad JSON becomes a discarded value, which is not an object, and
    // so gets the no-list answer.
    const Json j = Json::parse(request.body.constBegin(), request.body.constEnd(), nullptr, false);
    QList<StandinService::VideoVerdict> verdicts;
    const bool listed = j.is_object() && j.contains("verdicts") && j.at("verdicts").is_array();
    // Every entry must name a known verdict. One bad entry answers 400 before setVideoVerdicts is
    // called, so the earlier verdicts stay in place.
    for (const Json& v : listed ? j.at("verdicts") : Json::array()) {
      const auto verdict = v.is_string() ? StandinService::videoVerdictFromName(v.get<std::string>()) : std::nullopt;
      if (!verdict) return Answer{400, "application/json", "{\"ok\":false,\"error\":\"unknown verdict\"}", {}};
      verdicts.append(*verdict);
    }
    if (!listed) return Answer{400, "application/json", "{\"ok\":false,\"error\":\"no verdicts list\"}", {}};
    service().setVideoVerdicts(verdicts);
    return Answer{200, "application/json", "{\"ok\":true}", {}};
  }
  if (request.target == "/__standin/scenario") {
    try {
      // Parse errors and fields of the wrong type throw and are answered 400, with the message as
      // a JSON string. The active scenario is replaced only when parsing succeeds.
      const auto j = nlohmann::json::parse(request.body.toStdString());
      Scenario s;
      s.pathContains = QByteArray::fromStdString(j.value("pathContains", std::string()));
      // Absent fields keep defaults that change nothing: delay 0, status 0, no body, bodySize -1
      // and every flag off.
      s.delayMs = j.value("delayMs", 0);
      s.status = j.value("status", 0);
      if (j.contains("body")) s.body = QByteArray::fromStdString(j.at("body").get<std::string>());
      s.bodySize = j.value("bodySize", qint64(-1));
      s.drop = j.value("drop", false);
      s.truncate = j.value("truncate", false);
      s.trickleMs = j.value("trickleMs", 0);
      s.redirectTo = QByteArray::fromStdString(j.value("redirectTo", std::string()));
      s.echoHeaders = j.value("echoHeaders", false);
      s.endlessChunked = j.value("endlessChunked", false);
      s.silent = j.value("silent", false);
      s.endlessContinue = j.value("endlessContinue", false);
      s.discardBody = j.value("discardBody", false);
      setScenario(s);
      return Answer{200, "application/json", "{\"ok\":true}", {}};
    } catch (const std::exception& e) {
      return Answer{400, "application/json", QByteArray("{\"ok\":false,\"error\":") +
                                                 QByteArray::fromStdString(nlohmann::json(e.what()).dump()) + "}", {}};
    }
  }
  return Answer{404, "application/json", "{\"ok\":false}", {}};
}

}  // namespace ekyc::standin
