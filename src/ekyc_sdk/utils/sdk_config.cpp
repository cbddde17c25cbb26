/*
 * Prints a card side; anything but CARDFRONT prints as CARDBACK.
 */
#include "utils/sdk_config.h"

namespace ekyc_sdk {

const char* toString(ValidationStep step) {
  return step == ValidationStep::CARDFRONT ? "ValidationStep.CARDFRONT" : "ValidationStep.CARDBACK";
}

}  // namespace ekyc_sdk
