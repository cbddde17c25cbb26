#pragma once
// Runs only the last call of a burst, `milliseconds` after that call.
#include <functional>

#include "platform/scheduler.h"

namespace ekyc {

class Debouncer {
public:
  // Timers on the current services' scheduler.
  explicit Debouncer(int milliseconds);
  Debouncer(int milliseconds, platform::Scheduler& scheduler) : milliseconds(milliseconds), scheduler_(scheduler) {}
  ~Debouncer() { cancel(); }
  Debouncer(const Debouncer&) = delete;
  Debouncer& operator=(const Debouncer&) = delete;

  void run(std::function<void()> action);
  void cancel();
  bool isPending() const;

  const int milliseconds;

private:
  platform::Scheduler& scheduler_;
  platform::Scheduler::TimerId timer_ = 0;
};

}  // namespace ekyc
