/*
 * Encodes the face image to JPEG in memory and writes it through the capture storage. On Android
 * the stored file is read back, decoded, turned and written under a second name, whose path is
 * then returned. Any failure is logged and yields no value.
 */
#include "capture/liveness_face_image.h"

#include <QBuffer>
#include <span>

#include "common/log.h"

namespace ekyc::capture {

namespace {

// Gives the stored file's path, or no value when encoding or writing fails; name is the file's
// name in the storage.
std::optional<QString> storeJpeg(const QImage& image, platform::CaptureStorage& storage, std::string_view name) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "JPEG", 100)) {
    EKYC_LOG(Warning) << "capture_liveness: the face image could not be encoded";
    return std::nullopt;
  }
  const platform::StoredFile stored = storage.write(
      name, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
  if (!stored.ok()) {
    EKYC_LOG(Warning) << "capture_liveness: " << std::string(name) << " could not be stored: " << stored.error;
    return std::nullopt;
  }
  return QString::fromStdString(stored.path);
}

}  // namespace

std::optional<QString> writeLivenessFaceImage(const QImage& image, platform::CaptureStorage& storage,
                                              Platform target) {
  if (image.isNull()) {
    EKYC_LOG(Warning) << "capture_liveness: no face image was taken during the recording";
    return std::nullopt;
  }
  std::optional<QString> plain = storeJpeg(image, storage, platform::kLivenessImageName);
  // Other platforms return the first file's path; on Android a failed first write also ends here.
  if (!plain || target != Platform::Android) return plain;

  // The turn is applied to the bytes as stored and decoded again, not to the image held in memory.
  const auto stored = storage.read(platform::kLivenessImageName);
  QImage readBack;
  if (!stored || !readBack.loadFromData(QByteArray::fromRawData(reinterpret_cast<const char*>(stored->data()),
                                                                 qsizetype(stored->size())),
                                        "JPEG")) {
    EKYC_LOG(Warning) << "capture_liveness: the face image could not be read back";
    return std::nullopt;
  }
  // Mirroring both ways is the turn by 180 degrees.
  return storeJpeg(readBack.mirrored(true, true), storage, platform::kLivenessBakedImageName);
}

}  // namespace ekyc::capture
