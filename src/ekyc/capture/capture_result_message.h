#pragma once
// The capture result messages the partner capture pages send the host with
// "close_capture": a JSON object as text.  The ID-card pages write the keys
// "capture", "liveness", "screen_id", "data"; the face capture writes
// "capture", "screen_id", "liveness", "data".  Paths are absolute; the
// service's answers are embedded as JSON values, keeping their key order.
#include <QByteArray>
#include <QString>

#include "api/models/json_reader.h"

namespace ekyc::capture {

// The partner service's answer as embedded in a message: the body as a JSON
// object, or, for an answer that is not a JSON object (not JSON, not UTF-8,
// nested too deep, another JSON type), the partner client's error object
// {"statusCode": -2, "statusMessage": "Something went wrong"}, so the host
// never receives a malformed message.  screenId names the page in the log.
api::Json partnerAnswer(const QByteArray& body, const char* screenId);

// The front page's message: "screen_id" "/capture_front_id", the front file
// and answer, "back" empty and null.
QString frontCaptureResultMessage(const QString& frontPath, const api::Json& frontAnswer);

// The back page's message: "screen_id" "/capture_back_id", both files and
// both answers.
QString backCaptureResultMessage(const QString& frontPath, const api::Json& frontAnswer, const QString& backPath,
                                 const api::Json& backAnswer);

// videoPath and imagePath are the absolute paths of the recording and the
// face image; answerBody is the partner service's answer, embedded under
// "data"/"liveness" through partnerAnswer.
QString livenessCaptureResultMessage(const QString& videoPath, const QString& imagePath,
                                     const QByteArray& answerBody);

}  // namespace ekyc::capture
