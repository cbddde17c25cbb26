/*
 * Builds the JSON text that the capture pages hand to the host. The ID-card messages share
 * idCardMessage, and the face message is assembled directly. Every service answer passes through
 * partnerAnswer, so a body that is not a JSON object is replaced by the partner client's failure
 * object before it is embedded.
 */
#include "capture/capture_result_message.h"

#include <string_view>

#include "api/api_hux_helper.h"
#include "common/log.h"

namespace ekyc::capture {

namespace {

// The liveness paths stay empty strings and data's liveness stays null, because only the face page
// fills those.
api::Json idCardMessage(const char* screenId, const QString& frontPath, const QString& backPath,
                        api::Json frontAnswer, api::Json backAnswer) {
  api::Json message = api::Json::object();
  message["capture"] = api::Json{{"front", frontPath.toStdString()}, {"back", backPath.toStdString()}};
  message["liveness"] = api::Json{{"video", ""}, {"image", ""}};
  message["screen_id"] = screenId;
  message["data"] = api::Json{{"front", std::move(frontAnswer)}, {"back", std::move(backAnswer)}, {"liveness", nullptr}};
  return message;
}

}  // namespace

api::Json partnerAnswer(const QByteArray& body, const char* screenId) {
  try {
    // The body is parsed with its exact size, so a body holding a zero byte or lacking a
    // terminator is still read in full.
    return api::parseObject(std::string_view(body.constData(), std::size_t(body.size())));
  } catch (const api::ReadError& e) {
    // The reason is not logged: it may quote the answer, which carries customer data.
    (void)e;
    // The fallback is the failure answer's own body, parsed the same way, so "data" still holds an
    // object rather than the unreadable text.
    EKYC_LOG(Warning) << screenId << ": the partner answer is not a JSON object; an error object is sent";
    const QByteArray failure = api::ApiHUXHelper::failureAnswer().body;
    return api::parseObject(std::string_view(failure.constData(), std::size_t(failure.size())));
  }
}

QString frontCaptureResultMessage(const QString& frontPath, const api::Json& frontAnswer) {
  // The front page has no back file yet, so the back path becomes an empty string and its answer
  // null.
  return QString::fromStdString(idCardMessage("/capture_front_id", frontPath, QString(), frontAnswer, nullptr).dump());
}

QString backCaptureResultMessage(const QString& frontPath, const api::Json& frontAnswer, const QString& backPath,
                                 const api::Json& backAnswer) {
  return QString::fromStdString(
      idCardMessage("/capture_back_id", frontPath, backPath, frontAnswer, backAnswer).dump());
}

QString livenessCaptureResultMessage(const QString& videoPath, const QString& imagePath,
                                     const QByteArray& answerBody) {
  api::Json message = api::Json::object();
  message["capture"] = api::Json{{"front", ""}, {"back", ""}};
  message["screen_id"] = "/capture_liveness";
  message["liveness"] = api::Json{{"video", videoPath.toStdString()}, {"image", imagePath.toStdString()}};
  // Front and back are null here, and only the liveness slot carries the service's answer.
  message["data"] =
      api::Json{{"front", nullptr}, {"back", nullptr}, {"liveness", partnerAnswer(answerBody, "capture_liveness")}};
  return QString::fromStdString(message.dump());
}

}  // namespace ekyc::capture
