#pragma once
// The card engine: checks one picture of an identity document before upload.
// The picture is cropped to the capture frame, classified by the card model,
// judged acceptable or not for the side the screen expects, and reported with
// the crop resized for upload.  The checks run on the caller's thread; only the
// model loads in the background after construction, and reports through the
// EngineContext's executor.
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "callback/card_validation_callback.h"
#include "common/camera_description.h"
#include "image/camera_image.h"
#include "image/rgb_image.h"
#include "utils/card_validation_result_handle.h"
#include "utils/engine_context.h"
#include "utils/sdk_config.h"

namespace ekyc_sdk {

struct CardVerdict {
  CardValidationClass cardClass = CardValidationClass::invalid_background;
  bool isValid = false;
};

class CardValidation {
public:
  // The callback must outlive this object.
  CardValidation(SdkConfig sdkConfig, CardValidationCallBack& callback, EngineContext context);
  ~CardValidation();
  CardValidation(const CardValidation&) = delete;
  CardValidation& operator=(const CardValidation&) = delete;

  // Checks one camera frame (YUV 4:2:0 or BGRA 8888).
  void detect(const CameraImage& cameraImage);
  // Checks a JPEG picture file, turned upright by its EXIF orientation.  A
  // picture that does not decode whole (see image/jpeg.h) reports
  // takePicture(nothing, nothing, false).
  void detectFromFile(const std::string& path);
  // Checks an image already cropped to the capture frame; no image reports
  // takePicture(nothing, nothing, false).
  void detectImage(std::optional<RgbImage> image);
  void changeCamera(const CameraDescription& camera);

  const SdkConfig& sdkConfig() const;
  bool isModelReady() const;
  bool loadFinished() const;
  // Why the last check reported no class ("damaged picture: ...", "card model
  // not loaded", ...); empty when it reported one.
  const std::string& lastFailure() const;

  // The class of the scores for the expected side: first maximum, acceptability,
  // and a valid card of the other side replaced by invalid_SIDE.  No value for
  // empty scores or an index beyond the 26 model classes.
  static std::optional<CardVerdict> verdict(std::span<const float> scores, ValidationStep step);
  // Acceptable classes of each side; the passport is acceptable on both.
  static bool validation(CardValidationClass cardClass, ValidationStep step);

private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace ekyc_sdk
