#pragma once
// Runs a call at once unless the window of the previous run is still open;
// calls inside the window are dropped.
#include <functional>

#include "platform/scheduler.h"

namespace ekyc {

class Throttler {
public:
  // Timers on the current services' scheduler.
  explicit Throttler(int milliseconds);
  Throttler(int milliseconds, platform::Scheduler& scheduler) : milliseconds(milliseconds), scheduler_(scheduler) {}
  ~Throttler() { dispose(); }
  Throttler(const Throttler&) = delete;
  Throttler& operator=(const Throttler&) = delete;

  void run(const std::function<void()>& action);
  // Cancels the window: the next call runs at once.
  void dispose();
  bool windowOpen() const;

  const int milliseconds;

private:
  platform::Scheduler& scheduler_;
  platform::Scheduler::TimerId window_ = 0;
};

}  // namespace ekyc
