#pragma once
// Receiver of card check results, implemented by each card capture screen.
#include <optional>

#include "image/rgb_image.h"
#include "utils/card_validation_result_handle.h"

namespace ekyc_sdk {

class CardValidationCallBack {
public:
  virtual ~CardValidationCallBack() = default;
  // image: the crop resized for upload; no image, no class and false when the
  // picture could not be checked (no picture, undecodable file, card model not
  // loaded or not runnable).
  virtual void takePicture(std::optional<RgbImage> image, std::optional<CardValidationClass> cardClass,
                           bool isValid) = 0;
};

}  // namespace ekyc_sdk
