#pragma once
// One pending delayed call owned by an object: starting it again replaces the
// call still pending, and the call is cancelled when its owner goes.
#include <functional>

#include "platform/scheduler.h"

namespace ekyc {

class Timeout {
public:
  explicit Timeout(platform::Scheduler& scheduler) : scheduler_(scheduler) {}
  ~Timeout() { cancel(); }
  Timeout(const Timeout&) = delete;
  Timeout& operator=(const Timeout&) = delete;

  void start(int ms, std::function<void()> action) {
    cancel();
    id_ = scheduler_.setTimeout(
        [this, action = std::move(action)] {
          id_ = 0;  // finished before the action runs, which may start it again
          action();
        },
        ms);
  }
  void cancel() {
    if (id_) scheduler_.cancel(id_);
    id_ = 0;
  }
  bool isPending() const { return id_ != 0; }

private:
  platform::Scheduler& scheduler_;
  platform::Scheduler::TimerId id_ = 0;
};

}  // namespace ekyc
