#pragma once
// The common pattern of every lead-service call: send through ApiHelper; an
// HTTP status other than 200 (the synthetic 408 answers included) gives the
// plain notice "Đã có lỗi xảy ra vui lòng thử lại sau" and a failure with that
// message; otherwise the body is read into the answer record whatever its
// "status" (an unreadable body fails without a notice).
#include <optional>

#include <QPointer>
#include <QString>

#include "api/api_helper.h"
#include "api/api_result.h"
#include "api/models/json_reader.h"

namespace ekyc::api::detail {

void showStatusNotice(Services& services);
const QString& statusFailureMessage();

template <typename T>
HttpCallback readAnswerInto(Services& services, ApiCallback<T> done) {
  return [&services, done = std::move(done)](HttpResult http) {
    if (!http) return done(Result<T>::failure(http.error()));
    const HttpResponse& r = http.value();
    if (r.statusCode != 200) {
      showStatusNotice(services);
      return done(Result<T>::failure(ErrorKind::HttpStatus, statusFailureMessage().toStdString()));
    }
    try {
      // The JSON calls hand on the body they parsed: it is not parsed again.
      done(Result<T>::success(r.json ? T::fromJson(*r.json)
                                     : readRecord<T>(std::string_view(r.body.constData(), size_t(r.body.size())))));
    } catch (const ReadError& e) {
      done(Result<T>::failure(ErrorKind::Unreadable, e.what()));
    }
  };
}

template <typename T>
void postCall(Services& services, const QPointer<QObject>& receiver, const QString& path,
              const std::optional<Json>& body, ApiCallback<T> done) {
  std::optional<QByteArray> bytes;
  if (body) bytes = QByteArray::fromStdString(dumpCompact(*body));
  ApiHelper(services, receiver.data()).post(path, bytes, readAnswerInto<T>(services, std::move(done)));
}

template <typename T>
void getCall(Services& services, const QPointer<QObject>& receiver, const QString& path, bool logBody,
             ApiCallback<T> done) {
  ApiHelper helper(services, receiver.data());
  if (logBody) helper.get(path, readAnswerInto<T>(services, std::move(done)));
  else helper.getNoLog(path, readAnswerInto<T>(services, std::move(done)));
}

}  // namespace ekyc::api::detail
