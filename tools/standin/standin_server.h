#pragma once
// A stand-in for the lead service and the partner document service, serving
// plain HTTP/1.1 and HTTPS on loopback only.  Tests start it in-process (or
// run the ekyc-standin program) and inspect what arrived (method, target,
// headers in wire order, body bytes); fault scenarios (delay, status, body,
// size, dropped or truncated answer, trickle, redirect) and bad-server
// scenarios (header echo, endless chunked answer, silence, endless
// "100 Continue") are chosen by the test or through the admin path, never by
// the module.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace ekyc::standin {

class StandinService;

struct RecordedRequest {
  QByteArray method;
  QByteArray target;  // path and query exactly as received ("//..." kept)
  QList<QPair<QByteArray, QByteArray>> headers;  // wire order, names as sent
  QByteArray body;
  qint64 bodySize = 0;    // bytes received (body holds only the first 64 KB under discardBody)
  bool tls = false;
  bool smuggled = false;  // bytes after the end of a request, read as a request of their own

  QByteArray header(const QByteArray& name) const;  // first value, case-insensitive
  QList<QByteArray> headerNames() const;
};

// What the next answers look like instead of (or on top of) the service's own.
struct Scenario {
  QByteArray pathContains;  // only requests whose target contains this (empty: all)
  int delayMs = 0;          // wait before answering
  int status = 0;           // HTTP status instead of the service's (0: keep)
  std::optional<QByteArray> body;  // body bytes instead of the service's
  qint64 bodySize = -1;     // a valid JSON envelope padded to this many bytes
  bool drop = false;        // close the connection without answering
  bool truncate = false;    // announce the full length, send half, close
  int trickleMs = 0;        // send the answer one byte every trickleMs
  QByteArray redirectTo;    // answer 302 with this Location
  // Bad servers.
  bool echoHeaders = false;     // answer a SUCCESS envelope whose "headers" lists the request's header lines
  bool endlessChunked = false;  // a chunked answer that never ends
  bool silent = false;          // read the request, then never answer nor close
  bool endlessContinue = false; // "100 Continue" interim answers forever, never a final one
  bool discardBody = false;     // count the request body but keep only its first 64 KB
};

struct Answer {
  int status = 200;
  QByteArray contentType = "application/json; charset=utf-8";
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;
};

class StandinServer : public QObject {
  Q_OBJECT
public:
  struct Options {
    quint16 httpPort = 0;   // 0: any free port
    quint16 httpsPort = 0;
    bool http = true;
    bool https = true;
    QString certDir;        // where the CA and server certificate are made (or found)
    QString otpCode = QStringLiteral("123456");
    QString partnerToken = QStringLiteral("demo-partner-token");
    qint64 maxRequestBytes = 64LL * 1024 * 1024;
  };

  explicit StandinServer(QObject* parent = nullptr);
  ~StandinServer() override;

  bool start(const Options& options, QString* error = nullptr);
  void stop();

  QUrl httpUrl() const;   // "http://127.0.0.1:P/"
  QUrl httpsUrl() const;  // "https://127.0.0.1:Q/"
  QString caCertificatePath() const;

  void setScenario(const Scenario& scenario);  // stays until cleared
  void clearScenario();

  QList<RecordedRequest> requests() const { return requests_; }
  void clearRequests() { requests_.clear(); }
  StandinService& service();

signals:
  void requestRecorded();

private:
  void accept(QTcpSocket* socket, bool tls);
  void handle(QTcpSocket* socket, RecordedRequest request);
  void send(QTcpSocket* socket, const Answer& answer, const Scenario* scenario);
  void sendEndlessChunks(QTcpSocket* socket);
  void sendEndlessContinue(QTcpSocket* socket);
  void recordSmuggled(QByteArray bytes, bool tls);
  std::optional<Answer> admin(const RecordedRequest& request);

  Options options_;
  QTcpServer* http_ = nullptr;
  QTcpServer* https_ = nullptr;
  QString caPath_;
  QByteArray certPem_, keyPem_;
  std::optional<Scenario> scenario_;
  QList<RecordedRequest> requests_;
  std::unique_ptr<StandinService> service_;
};

// Makes a CA and a server certificate for 127.0.0.1 / localhost in dir with
// the openssl command-line tool (kept when already there).  Returns false
// with a message when openssl is missing or fails.
bool makeCertificates(const QString& dir, QString* error);

}  // namespace ekyc::standin
