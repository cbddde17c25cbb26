/*
 * Implements AppFunc, Debouncer and Throttler on a platform Scheduler; AppFunc and the
 * one-argument constructors use the scheduler of the services current at call or construction
 * time.
 */
#include "core/services.h"
#include "helpers/app_func.h"
#include "helpers/debouncer.h"
#include "helpers/throttler.h"

namespace ekyc {

using platform::Scheduler;

AppFunc::Handle AppFunc::setTimeout(std::function<void()> callback, int ms) {
  return Services::current().scheduler().setTimeout(std::move(callback), ms);
}

void AppFunc::cancel(Handle handle) { Services::current().scheduler().cancel(handle); }

Debouncer::Debouncer(int milliseconds) : Debouncer(milliseconds, Services::current().scheduler()) {}

Throttler::Throttler(int milliseconds) : Throttler(milliseconds, Services::current().scheduler()) {}

void Debouncer::run(std::function<void()> action) {
  // Cancelling the pending timer first is what keeps only the last call of a burst; the id is
  // cleared before the action runs, so the action may call run again.
  cancel();
  timer_ = scheduler_.setTimeout(
      [this, action = std::move(action)] {
        timer_ = 0;
        action();
      },
      milliseconds);
}

void Debouncer::cancel() {
  if (timer_) scheduler_.cancel(timer_);
  timer_ = 0;
}

bool Debouncer::isPending() const { return timer_ && scheduler_.isActive(timer_); }

void Throttler::run(const std::function<void()>& action) {
  if (windowOpen()) return;
  // The window opens before the action runs, so a run called from inside the action is dropped.
  window_ = scheduler_.setTimeout([this] { window_ = 0; }, milliseconds);
  action();
}

void Throttler::dispose() {
  if (window_) scheduler_.cancel(window_);
  window_ = 0;
}

bool Throttler::windowOpen() const { return window_ && scheduler_.isActive(window_); }

}  // namespace ekyc
