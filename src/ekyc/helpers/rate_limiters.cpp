#include "helpers/debouncer.h"
#include "helpers/throttler.h"

namespace ekyc {

using platform::Scheduler;

void Debouncer::run(std::function<void()> action) {
  cancel();
  timer_ = Scheduler::current().setTimeout(
      [this, action = std::move(action)] {
        timer_ = 0;
        action();
      },
      milliseconds);
}

void Debouncer::cancel() {
  if (timer_) Scheduler::current().cancel(timer_);
  timer_ = 0;
}

bool Debouncer::isPending() const { return timer_ && Scheduler::current().isActive(timer_); }

void Throttler::run(const std::function<void()>& action) {
  if (windowOpen()) return;
  window_ = Scheduler::current().setTimeout([this] { window_ = 0; }, milliseconds);
  action();
}

void Throttler::dispose() {
  if (window_) Scheduler::current().cancel(window_);
  window_ = 0;
}

bool Throttler::windowOpen() const { return window_ && Scheduler::current().isActive(window_); }

}  // namespace ekyc
