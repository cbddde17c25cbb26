#pragma once
// Results of the service clients.  Every call is asynchronous on the Qt event
// loop of the calling thread and reports exactly once, never synchronously
// from inside the call, through a callback taking a Result<T>.
#include <functional>
#include <memory>
#include <utility>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "core/result.h"
#include "api/models/json_reader.h"

namespace ekyc::api {

using Header = QPair<QByteArray, QByteArray>;
using HeaderList = QList<Header>;  // wire order

// An HTTP answer, real or made up by the client (synthetic answers have no headers).
struct HttpResponse {
  int statusCode = 0;
  QByteArray body;
  HeaderList headers;
  // The body as parsed by a JSON call (get, getNoLog, post), so that the
  // answer record is read from it without parsing the body a second time.
  std::shared_ptr<const Json> json;
};

template <typename T>
using ApiCallback = std::function<void(Result<T>)>;
using HttpResult = Result<HttpResponse>;
using HttpCallback = ApiCallback<HttpResponse>;

}  // namespace ekyc::api
