#pragma once
// The engine's call-rate limiter: the first action of a burst runs at once,
// later ones are dropped until `milliseconds` have passed since it ran.
#include <cstdint>
#include <functional>
#include <optional>

#include "utils/clock.h"

namespace ekyc_sdk {

class Throttler {
public:
  explicit Throttler(int milliseconds, const Clock& clock = Clock::steady())
      : milliseconds_(milliseconds), clock_(&clock) {}

  int milliseconds() const { return milliseconds_; }

  // Runs action unless the window of the previous run is still open.
  // Returns whether it ran.
  bool run(const std::function<void()>& action);

private:
  int milliseconds_;
  const Clock* clock_;
  std::optional<std::int64_t> windowStart_;  // start of the open window, if any
};

}  // namespace ekyc_sdk
