#pragma once
// Runs only the last call of a burst, `milliseconds` after that call.
#include <functional>

#include "platform/scheduler.h"

namespace ekyc {

class Debouncer {
public:
  explicit Debouncer(int milliseconds) : milliseconds(milliseconds) {}
  ~Debouncer() { cancel(); }
  Debouncer(const Debouncer&) = delete;
  Debouncer& operator=(const Debouncer&) = delete;

  void run(std::function<void()> action);
  void cancel();
  bool isPending() const;

  const int milliseconds;

private:
  platform::Scheduler::TimerId timer_ = 0;
};

}  // namespace ekyc
