#pragma once
// One HTTP exchange over Qt Network with the module's safety rules; shared by
// the lead-service and the partner-service clients (not used elsewhere).
#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QPointer>
#include <QUrl>
#include <functional>

#include "api/api_result.h"

namespace ekyc::platform {
class Scheduler;
}

namespace ekyc::api::detail {

struct ExchangeRequest {
  QByteArray method = "GET";
  QUrl url;
  HeaderList headers;  // sent first, in this order
  QByteArray body;
  bool hasBody = false;
  // Limits in milliseconds; 0 means none.
  int wholeLimitMs = 0;  // from sending until the last byte of the answer
  int sendLimitMs = 0;   // from sending until the answer's headers arrive
  int readLimitMs = 0;   // from the answer's headers until its last byte
  bool logBody = true;   // write the answer's body to the diagnostic log
  // From the services object of the caller.
  platform::Scheduler* scheduler = nullptr;  // the time limits run on it (required)
  qint64 maxResponseBytes = 32LL * 1024 * 1024;  // larger answers are refused
  QStringList extraCaCertificateFiles;           // PEM files trusted besides the system's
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
void startExchange(ExchangeRequest request, QPointer<QObject> receiver, bool guarded,
                   std::function<void(ExchangeOutcome)> done);

// Builds a multipart/form-data body with one file part; returns the body and
// sets contentType to "multipart/form-data; boundary=...".
QByteArray buildMultipart(const QByteArray& field, const QByteArray& fileName,
                          const QByteArray& partContentType, const QByteArray& content,
                          QByteArray* contentType);

// Replaces the value of the "Content-Type" header in place (keeping its position).
void replaceContentType(HeaderList& headers, const QByteArray& value);

// True for URLs the clients may call: https, or http to a loopback host.
bool isAllowedUrl(const QUrl& url);

// Runs fn on the next turn of the event loop of the calling thread.
void postToLoop(std::function<void()> fn);

}  // namespace ekyc::api::detail
