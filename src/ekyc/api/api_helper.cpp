/*
 * Builds and sends the lead service's HTTP requests and turns each exchange outcome into what the
 * caller receives. request() fills the transport settings shared by every call from Services, and
 * each public call adds headers, a body or a file part, and time limits before startExchange
 * reports back through a lambda. For get, getNoLog and post, finishJsonCall parses the body once,
 * keeps the parsed JSON on the response, logs a masked copy when asked, and shows the notice
 * chosen by that call's own rule. Uploads skip JSON reading, and the video upload replaces every
 * time-out or transport fault with a fixed synthetic answer.
 */
#include "api/api_helper.h"

#include <algorithm>

#include "api/answer_log.h"
#include "api/http_exchange.h"
#include "api/models/response/base_response_model.h"
#include "common/log.h"
#include "core/services.h"

namespace ekyc::api {
namespace {

// Notice shown for time-outs and for image uploads answered with a status other than 200.
const QString kRetryLater = QStringLiteral("Đã có lỗi xảy ra vui lòng thử lại sau");
// Notice shown when post gets any status other than 200.
const QString kRetry = QStringLiteral("Đã có lỗi xảy ra, vui lòng thử lại");
constexpr char kLivenessPath[] = "user-api/lead-auth/private/api/pid/liveness";

// Every synthetic answer carries status 408, whatever it stands for, and leaves the remaining
// member empty.
HttpResponse synthetic(const char* body) { return HttpResponse{408, QByteArray(body), {}}; }

// Parses a lead-service answer once and reads its envelope; the parsed body
// travels on with the response so the answer record is read from it.
std::optional<BaseResponseModel> readEnvelope(HttpResponse& response, QString* why) {
  // The parse and the envelope read share one try, so a ReadError from either leaves response.json
  // unset and puts the reason in *why.
  try {
    auto json = std::make_shared<const Json>(
        parseObject(std::string_view(response.body.constData(), size_t(response.body.size()))));
    auto envelope = BaseResponseModel::fromJson(*json);
    // The body is stored only after the envelope has read, so a response that reaches the callback
    // carries its parsed body.
    response.json = std::move(json);
    return envelope;
  } catch (const ReadError& e) {
    *why = QString::fromStdString(e.what());
    return std::nullopt;
  }
}

// Qt drops a header whose value is a null byte array; empty values must still be sent.
QByteArray headerValue(const std::optional<QString>& v, const QString& fallback = QString()) {
  // A missing value with no fallback gives a null QString, whose UTF-8 form is a null array; the
  // next line turns that case into "".
  QByteArray bytes = v.value_or(fallback).toUtf8();
  return bytes.isNull() ? QByteArray("") : bytes;
}

// The size is passed explicitly, so a message with embedded NUL bytes is kept whole.
QString fromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// The end of a JSON call (get, getNoLog, post): a time-out becomes the
// time-out answer, a transport fault a failure, and an answer must be a JSON
// envelope; noticeFor picks the error notice (empty: none) from the HTTP
// status and the envelope.  The response is handed on whatever its status.
// With logBody the answer is written to the log at Debug, personal values
// masked.
void finishJsonCall(Services& services, const QString& url, bool logBody, detail::ExchangeOutcome out,
                    const HttpCallback& done, QString (*noticeFor)(int status, const BaseResponseModel& envelope)) {
  // Only an Answered exchange goes on to the envelope. A time-out becomes a success that holds the
  // synthetic time-out answer, after handleTimeout has shown its notice.
  switch (out.end) {
    case detail::ExchangeEnd::TimedOut:
      // A temporary ApiHelper is enough here, because the class keeps nothing beyond the services
      // reference and the receiver.
      return done(HttpResult::success(ApiHelper(services).handleTimeout(url)));
    case detail::ExchangeEnd::Failed:
      return done(HttpResult::failure(out.error));
    case detail::ExchangeEnd::Answered: break;
  }
  QString why;
  const auto envelope = readEnvelope(out.response, &why);
  // A body that is not a JSON object with a readable envelope fails as Unreadable, whatever its
  // HTTP status, and no notice is shown.
  if (!envelope) return done(HttpResult::failure(ErrorKind::Unreadable, why.toStdString()));
  // The level is checked first so that no copy is made or masked when Debug lines would be
  // dropped. The URL is logged without its query.
  if (logBody && ekyc_sdk::log::minLevel() <= ekyc_sdk::log::Level::Debug)
    EKYC_LOG(Debug) << out.response.statusCode << " " << QUrl(url).toString(QUrl::RemoveQuery).toStdString() << " "
                    << answerForLog(*out.response.json);
  // Even when a notice is shown, the response is still passed on as a success.
  const QString notice = noticeFor(out.response.statusCode, *envelope);
  if (!notice.isEmpty()) services.notices().showError(notice);
  done(HttpResult::success(std::move(out.response)));
}

}  // namespace

QString ApiHelper::getUrl() const {
  const auto env = services_.config().env();
  const auto& settings = services_.settings();
  // Only "dev" and "pilot" pick their own base URLs; an unset or any other environment falls back
  // to production.
  if (env && *env == QLatin1String("dev")) return settings.leadBaseUrlDev;
  if (env && *env == QLatin1String("pilot")) return settings.leadBaseUrlPilot;
  return settings.leadBaseUrlProd;
}

// An absent stored value gives the empty token, which getHeader treats as having no session.
QString ApiHelper::getJWT() const { return services_.data().getValue().value_or(QString()); }

QByteArray ApiHelper::clientId() const {
  return services_.isIOS() ? QByteArrayLiteral("MOBILE_QRA/ios") : QByteArrayLiteral("MOBILE_QRA/android");
}

// Header order depends on the token. With a token, deviceType follows campaignCode and
// Authorization ends the list. Without one, deviceType comes last and no Authorization is sent.
// deviceType defaults to "MOBILE", and absent partner or campaign values go out as empty headers.
HeaderList ApiHelper::getHeader() const {
  const AppConfig& config = services_.config();
  const QString token = getJWT();
  HeaderList h;
  h.append(Header("Content-Type", "application/json"));
  h.append(Header("clientId", clientId()));
  h.append(Header("partnerCode", headerValue(config.partnerCode())));
  h.append(Header("campaignCode", headerValue(config.campaignId())));
  const QByteArray deviceType = headerValue(config.deviceType(), QStringLiteral("MOBILE"));
  if (!token.isEmpty()) h.append(Header("deviceType", deviceType));
  h.append(Header("lang", "vi"));
  h.append(Header("channel", "SDK"));
  if (token.isEmpty()) {
    h.append(Header("deviceType", deviceType));
  } else {
    // The token is registered as a log secret each time headers are built, so it can be redacted
    // from later log text.
    ekyc_sdk::log::addSecret(token.toStdString());
    h.append(Header("Authorization", "Bearer " + token.toUtf8()));
  }
  return h;
}

HeaderList ApiHelper::getHeaderFileUPload() const {
  HeaderList h = getHeader();
  // The headers are the same as getHeader's, with only Content-Type replaced.
  detail::replaceContentType(h, "multipart/form-data");
  return h;
}

HttpResponse ApiHelper::timeoutAnswer() {
  return synthetic(
      "{\"status\": \"FAIL\", \"path\": \"\", \"requestId\": \"\", \"message\": \"Không thể kết nối được "
      "máy chủ, vui lòng thử lại sau\", \"code\": \"TIMED_OUT\"}");
}

HttpResponse ApiHelper::videoTimeoutAnswer() {
  return synthetic(
      "{\"status\":\"TIMED_OUT\",\"code\":\"408\",\"message\":\"Time out\",\"path\":\"\",\"requestId\":\"\","
      "\"data\":{\"issueDate\":\"FAIL\",\"issueLoc\":\"\"}}");
}

HttpResponse ApiHelper::videoFailureAnswer() {
  return synthetic(
      "{\"status\":\"SOMETHING_WENT_WRONG\",\"code\":\"408\",\"message\":\"Đã có lỗi xảy ra, vui lòng thử "
      "lại\",\"path\":\"\",\"requestId\":\"\",\"data\":{\"issueDate\":\"FAIL\",\"issueLoc\":\"\"}}");
}

// The URL is logged without its query, so query parameters stay out of the log.
HttpResponse ApiHelper::handleTimeout(const QString& url) const {
  EKYC_LOG(Warning) << "no answer in time from " << QUrl(url).toString(QUrl::RemoveQuery).toStdString();
  services_.notices().showError(kRetryLater);
  return timeoutAnswer();
}

// Sets the transport settings common to every lead-service call; callers add the body, file part
// and time limits.
detail::ExchangeRequest ApiHelper::request(const QByteArray& method, const QString& url, HeaderList headers) const {
  detail::ExchangeRequest req;
  req.method = method;
  req.url = QUrl(url);
  req.headers = std::move(headers);
  req.scheduler = &services_.scheduler();
  req.maxResponseBytes = services_.settings().maxResponseBytes;
  req.extraCaCertificateFiles = services_.settings().extraCaCertificateFiles;
  req.allowPlainHttpToLoopback = services_.settings().allowPlainHttpToLoopback;
  return req;
}

void ApiHelper::get(const QString& path, HttpCallback done) const { getImpl(path, true, std::move(done)); }

void ApiHelper::getNoLog(const QString& path, HttpCallback done) const { getImpl(path, false, std::move(done)); }

void ApiHelper::getImpl(const QString& path, bool logBody, HttpCallback done) const {
  // getUrl() and path are joined with no separator added.
  const QString url = getUrl() + path;
  detail::ExchangeRequest req = request("GET", url, getHeader());
  req.deadlineMs = services_.settings().requestTimeoutMs;
  detail::startExchange(std::move(req), receiver_, guarded_,
                        [&services = services_, url, logBody, done = std::move(done)](detail::ExchangeOutcome out) {
    // Any status: the notice follows the envelope alone.
    finishJsonCall(services, url, logBody, std::move(out), done, [](int, const BaseResponseModel& envelope) {
      // For GET, a "FAIL" envelope shows its message even on a status other than 200; any other
      // envelope status shows nothing.
      return envelope.status == "FAIL" ? fromUtf8(envelope.message) : QString();
    });
  });
}

void ApiHelper::getImageBytes(const QString& url, std::function<void(std::optional<QByteArray>)> done) const {
  detail::ExchangeRequest req = request("GET", url, HeaderList{});
  req.deadlineMs = services_.settings().requestTimeoutMs;
  // The tighter of the image limit and the response limit applies.
  req.maxResponseBytes = std::min(services_.settings().maxImageBytes, services_.settings().maxResponseBytes);
  // Only under the lead service's own address.
  const QUrl base(getUrl());
  // Scheme, host and port must all equal the base URL's. A picture elsewhere is refused with no
  // request, and the answer is posted through postToLoop so the callback still runs later rather
  // than inside this call.
  if (req.url.scheme() != base.scheme() || req.url.host() != base.host() || req.url.port() != base.port()) {
    detail::postToLoop([done = std::move(done)] { done(std::nullopt); });
    return;
  }
  detail::startExchange(std::move(req), receiver_, guarded_, [done = std::move(done)](detail::ExchangeOutcome out) {
    // Time-outs, transport faults and every status other than 200 give nullopt; the body is never
    // parsed.
    if (out.end != detail::ExchangeEnd::Answered || out.response.statusCode != 200) return done(std::nullopt);
    done(std::move(out.response.body));
  });
}

void ApiHelper::post(const QString& path, const std::optional<QByteArray>& body, HttpCallback done) const {
  const QString url = getUrl() + path;
  detail::ExchangeRequest req = request("POST", url, getHeader());
  // Only a given body changes Content-Type so that it names UTF-8.
  if (body) {
    detail::replaceContentType(req.headers, "application/json; charset=utf-8");
    req.body = *body;
  }
  req.hasBody = true;  // an absent body is sent as an empty one
  req.deadlineMs = services_.settings().requestTimeoutMs;
  detail::startExchange(std::move(req), receiver_, guarded_, [&services = services_, url, done = std::move(done)](detail::ExchangeOutcome out) {
    finishJsonCall(services, url, true, std::move(out), done, [](int status, const BaseResponseModel& envelope) {
      // Any status other than 200 shows the generic retry notice instead of the envelope's
      // message.
      if (status != 200) return kRetry;
      return envelope.status == "FAIL" ? fromUtf8(envelope.message) : QString();
    });
  });
}

void ApiHelper::upload(const QString& path, const QString& filePath, const QString& name,
                       HttpCallback done) const {
  const QString url = getUrl() + path;
  detail::ExchangeRequest req = request("POST", url, getHeaderFileUPload());
  req.filePart = detail::FilePart{"file", name.toUtf8() + ".jpeg", "file/jpeg", filePath};
  // Image uploads use their own read limit and overall deadline instead of the request time limit.
  req.readLimitMs = services_.settings().uploadReadTimeoutMs;
  req.deadlineMs = services_.settings().uploadDeadlineMs;
  detail::startExchange(std::move(req), receiver_, guarded_,
                        [&services = services_, url, done = std::move(done)](detail::ExchangeOutcome out) {
    switch (out.end) {
      case detail::ExchangeEnd::TimedOut:
        return done(HttpResult::success(ApiHelper(services).handleTimeout(url)));
      case detail::ExchangeEnd::Failed:
        return done(HttpResult::failure(out.error));
      case detail::ExchangeEnd::Answered: break;
    }
    // Upload answers are not read as JSON. A status other than 200 only adds a notice, and the
    // response still arrives as a success.
    if (out.response.statusCode != 200) services.notices().showError(kRetryLater);
    done(HttpResult::success(std::move(out.response)));
  });
}

void ApiHelper::uploadVideo(const QString& filePath, HttpCallback done) const {
  const bool ios = services_.isIOS();
  detail::ExchangeRequest req = request("POST", getUrl() + QLatin1String(kLivenessPath), getHeaderFileUPload());
  req.filePart = detail::FilePart{"file", ios ? "livenss.mov" : "liveness.mp4",
                                  ios ? "file/video/quicktime" : "file/video/mp4", filePath};
  // The video upload takes a send limit rather than a read limit, plus its own deadline.
  req.sendLimitMs = services_.settings().videoSendTimeoutMs;
  req.deadlineMs = services_.settings().videoDeadlineMs;
  // Nothing from services is captured, since every outcome maps to a response with no notice.
  detail::startExchange(std::move(req), receiver_, guarded_, [done = std::move(done)](detail::ExchangeOutcome out) {
    switch (out.end) {
      case detail::ExchangeEnd::TimedOut: return done(HttpResult::success(videoTimeoutAnswer()));
      case detail::ExchangeEnd::Failed: return done(HttpResult::success(videoFailureAnswer()));
      case detail::ExchangeEnd::Answered: return done(HttpResult::success(std::move(out.response)));
    }
  });
}

}  // namespace ekyc::api
