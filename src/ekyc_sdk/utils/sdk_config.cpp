#include "utils/sdk_config.h"

namespace ekyc {

const char* toString(ValidationStep step) {
  return step == ValidationStep::CARDFRONT ? "ValidationStep.CARDFRONT" : "ValidationStep.CARDBACK";
}

}  // namespace ekyc
