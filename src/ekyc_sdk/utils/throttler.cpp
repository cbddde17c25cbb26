#include "utils/throttler.h"

namespace ekyc_sdk {

bool Throttler::run(const std::function<void()>& action) {
  const std::int64_t now = clock_->nowMs();
  // The window is open while fewer than `milliseconds` have passed; at exactly
  // that many its timer has fired.
  if (windowStart_ && now - *windowStart_ < milliseconds_) return false;
  windowStart_ = now;
  if (action) action();
  return true;
}

}  // namespace ekyc_sdk
