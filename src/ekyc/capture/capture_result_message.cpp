#include "capture/capture_result_message.h"

#include <string_view>

#include "api/api_hux_helper.h"
#include "api/models/json_reader.h"
#include "common/log.h"

namespace ekyc::capture {

namespace {

api::Json answerOrError(const QByteArray& body) {
  try {
    return api::parseObject(std::string_view(body.constData(), std::size_t(body.size())));
  } catch (const api::ReadError& e) {
    // The reason is not logged: it may quote the answer, which carries customer data.
    (void)e;
    EKYC_LOG(Warning) << "capture_liveness: the partner answer is not a JSON object; an error object is sent";
    const QByteArray failure = api::ApiHUXHelper::failureAnswer().body;
    return api::parseObject(std::string_view(failure.constData(), std::size_t(failure.size())));
  }
}

}  // namespace

QString livenessCaptureResultMessage(const QString& videoPath, const QString& imagePath,
                                     const QByteArray& answerBody) {
  api::Json message = api::Json::object();
  message["capture"] = api::Json{{"front", ""}, {"back", ""}};
  message["screen_id"] = "/capture_liveness";
  message["liveness"] = api::Json{{"video", videoPath.toStdString()}, {"image", imagePath.toStdString()}};
  message["data"] = api::Json{{"front", nullptr}, {"back", nullptr}, {"liveness", answerOrError(answerBody)}};
  return QString::fromStdString(message.dump());
}

}  // namespace ekyc::capture
