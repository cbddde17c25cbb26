#pragma once
// The capture result message the partner face capture sends the host with
// "close_capture": a JSON object as text, keys in the order "capture",
// "screen_id", "liveness", "data".
#include <QByteArray>
#include <QString>

namespace ekyc::capture {

// videoPath and imagePath are the absolute paths of the recording and the
// face image; answerBody is the partner service's answer, embedded under
// "data"/"liveness" as a JSON value.  An answer that is not a JSON object
// (not JSON, not UTF-8, nested too deep, another JSON type) is replaced by the
// partner client's error object {"statusCode": -2, "statusMessage": "Something
// went wrong"}, so the host never receives a malformed message.
QString livenessCaptureResultMessage(const QString& videoPath, const QString& imagePath,
                                     const QByteArray& answerBody);

}  // namespace ekyc::capture
