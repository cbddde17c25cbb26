#pragma once
// Results of the service clients.  Every call is asynchronous on the Qt event
// loop of the calling thread and reports exactly once, never synchronously
// from inside the call, through a callback taking an ApiResult<T>.
#include <functional>
#include <utility>
#include <variant>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace ekyc::api {

using Header = QPair<QByteArray, QByteArray>;
using HeaderList = QList<Header>;  // wire order

// An HTTP answer, real or made up by the client (synthetic answers have no headers).
struct HttpResponse {
  int statusCode = 0;
  QByteArray body;
  HeaderList headers;
};

enum class ApiErrorKind {
  Network,     // no (complete) answer: connection, TLS, dropped or truncated exchange
  Refused,     // refused by the client: unsafe URL or redirect, oversized answer
  Unreadable,  // body not JSON, invalid UTF-8, or not the expected record
  HttpStatus,  // a lead-service call got an HTTP status other than 200
  File,        // the file to upload could not be read
};

struct ApiError {
  ApiErrorKind kind = ApiErrorKind::Network;
  QString message;
};

template <typename T>
class ApiResult {
public:
  static ApiResult success(T value) { return ApiResult(std::move(value)); }
  static ApiResult failure(ApiError error) { return ApiResult(std::move(error)); }
  static ApiResult failure(ApiErrorKind kind, QString message) {
    return ApiResult(ApiError{kind, std::move(message)});
  }

  bool ok() const { return std::holds_alternative<T>(v_); }
  explicit operator bool() const { return ok(); }
  const T& value() const { return std::get<T>(v_); }
  T& value() { return std::get<T>(v_); }
  const ApiError& error() const { return std::get<ApiError>(v_); }

private:
  explicit ApiResult(T value) : v_(std::move(value)) {}
  explicit ApiResult(ApiError error) : v_(std::move(error)) {}
  std::variant<T, ApiError> v_;
};

template <typename T>
using ApiCallback = std::function<void(ApiResult<T>)>;
using HttpResult = ApiResult<HttpResponse>;
using HttpCallback = ApiCallback<HttpResponse>;

}  // namespace ekyc::api
