#pragma once
// One HTTP exchange over Qt Network with the module's safety rules; shared by
// the lead-service and the partner-service clients (not used elsewhere).
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

#include "api/api_result.h"

namespace ekyc::platform {
class Scheduler;
}

namespace ekyc::api::detail {

// A multipart/form-data body of one file part, streamed from the file while
// it is sent (the file is never read whole into memory).
struct FilePart {
  QByteArray field;        // form field name
  QByteArray fileName;     // file name announced in the part
  QByteArray contentType;  // the part's content type
  QString path;            // the file to send
};

struct ExchangeRequest {
  QByteArray method = "GET";
  QUrl url;
  HeaderList headers;  // sent first, in this order
  QByteArray body;
  bool hasBody = false;
  // Replaces body; "Content-Type" becomes "multipart/form-data; boundary=...".
  std::optional<FilePart> filePart;
  // Limits in milliseconds; 0 means none.
  int deadlineMs = 0;   // from sending until the last byte of the answer
  int sendLimitMs = 0;  // from sending until the answer's headers arrive
  int readLimitMs = 0;  // from the answer's headers until its last byte
  // From the services object of the caller.
  platform::Scheduler* scheduler = nullptr;      // the time limits run on it (required)
  qint64 maxResponseBytes = 32LL * 1024 * 1024;  // larger answers are refused
  QStringList extraCaCertificateFiles;           // PEM files trusted besides the system's
  bool allowPlainHttpToLoopback = false;         // see ModuleSettings
};

enum class ExchangeEnd { Answered, TimedOut, Failed };

struct ExchangeOutcome {
  ExchangeEnd end = ExchangeEnd::Failed;
  HttpResponse response;  // Answered only
  Error error;            // Failed only
};

// Starts the exchange; done runs once on the calling thread's event loop,
// never from inside this call.  When guarded and receiver is gone by then,
// done is dropped.
//
// An answer is whatever arrived complete with a final status line (200 and
// up), judged by its status code alone: Qt's error codes that only mirror an
// HTTP status (400, 407, 418, ...) do not turn it into a failure.  Failures:
// a refused URL or header, an unreadable upload file, a connection or TLS
// fault, an answer cut short, more than request.maxResponseBytes of answer
// (the exchange stops as soon as the running total passes the cap), a
// redirect elsewhere or more than kMaxRedirects of them.
void startExchange(ExchangeRequest request, QPointer<QObject> receiver, bool guarded,
                   std::function<void(ExchangeOutcome)> done);

inline constexpr int kMaxRedirects = 5;

// Replaces the value of the "Content-Type" header in place (keeping its position).
void replaceContentType(HeaderList& headers, const QByteArray& value);

// True for URLs the clients may call: https, or http to a loopback host when
// allowPlainHttpToLoopback is on.
bool isAllowedUrl(const QUrl& url, bool allowPlainHttpToLoopback);

// True for a header value that may go on the wire: no control character
// (CR and LF above all, which would end the header and start another).
bool isSafeHeaderValue(const QByteArray& value);

// Runs fn on the next turn of the event loop of the calling thread.
void postToLoop(std::function<void()> fn);

}  // namespace ekyc::api::detail
