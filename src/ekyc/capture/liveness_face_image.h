#pragma once
// The face image file of the partner face capture: the image taken during the
// recording, stored as "liveness.jpg" (JPEG, quality 100) among the private
// captures; on Android that file is read back, turned by 180 degrees and
// stored as "liveness_baked.jpg", which then is the face image.
#include <QImage>
#include <QString>
#include <optional>

#include "platform/capture_storage.h"
#include "platform/platform_info.h"

namespace ekyc::capture {

// The absolute path of the face image to upload and report, or no value when
// there is no image or a file cannot be written or read back (logged).
std::optional<QString> writeLivenessFaceImage(const QImage& image, platform::CaptureStorage& storage,
                                              Platform target);

}  // namespace ekyc::capture
