#pragma once
// The one HTTPS client of the lead service: base URL by environment, request
// headers with the session token, time limits, synthetic time-out answers and
// the generic error notices.  It keeps no state; make one per call with the
// services object whose configuration, token, settings and notices it uses.
//
// Safety: certificate checks stay on (extra CAs only through ModuleSettings),
// TLS 1.2 or later, plain http only to loopback hosts, redirects followed only
// to the same scheme, host and port, answers larger than
// ModuleSettings::maxResponseBytes are failures.
#include <functional>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>

#include "api/api_result.h"
#include "api/http_exchange.h"

namespace ekyc {
class Services;
}

namespace ekyc::api {

class ApiHelper {
public:
  // When receiver is given and destroyed before the answer, the callback is not called.
  explicit ApiHelper(Services& services, QObject* receiver = nullptr)
      : services_(services), receiver_(receiver), guarded_(receiver != nullptr) {}

  QString getUrl() const;
  QString getJWT() const;
  QByteArray clientId() const;  // "MOBILE_QRA/ios" or "MOBILE_QRA/android"
  HeaderList getHeader() const;
  HeaderList getHeaderFileUPload() const;

  // Answer of any HTTP status; a failure for transport faults and for a body
  // that is not a JSON envelope.  A time-out gives the 408 time-out answer.
  void get(const QString& path, HttpCallback done) const;
  // Same as get() but the answer's body is not written to the diagnostic log.
  void getNoLog(const QString& path, HttpCallback done) const;
  // body absent: empty request body and plain "application/json".
  void post(const QString& path, const std::optional<QByteArray>& body, HttpCallback done) const;
  // Multipart upload of an image file (part "file", name + ".jpeg", "file/jpeg").
  void upload(const QString& path, const QString& filePath, const QString& name, HttpCallback done) const;
  // Multipart upload of the face video; always answers (time-out and failure
  // become the two synthetic video answers), never shows a notice.
  void uploadVideo(const QString& filePath, HttpCallback done) const;

  // The bytes of a picture under the lead service's base URL (url is the
  // whole address): the usual transport rules, the request time limit, at
  // most ModuleSettings::maxImageBytes, no session token sent.  nullopt for
  // any failure, time-out or status other than 200; never a notice.
  void getImageBytes(const QString& url, std::function<void(std::optional<QByteArray>)> done) const;

  // Shows the time-out notice and returns the time-out answer.
  HttpResponse handleTimeout(const QString& url) const;

  // The synthetic answers, byte for byte.
  static HttpResponse timeoutAnswer();
  static HttpResponse videoTimeoutAnswer();
  static HttpResponse videoFailureAnswer();

private:
  void getImpl(const QString& path, bool logBody, HttpCallback done) const;
  detail::ExchangeRequest request(const QByteArray& method, const QString& url, HeaderList headers) const;
  Services& services_;
  QPointer<QObject> receiver_;
  bool guarded_ = false;
};

}  // namespace ekyc::api
