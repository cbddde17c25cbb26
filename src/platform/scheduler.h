#pragma once
// Everything time-based in the module (delayed calls, one-shot and periodic
// timers, debouncers, throttlers, countdowns, request deadlines) goes through a
// Scheduler, so tests can run on a virtual clock instead of sleeping.
//
//   Scheduler::current()      the scheduler in force (a QtScheduler unless one was installed)
//   QtScheduler               real time, callbacks on the Qt event loop of the calling thread
//   VirtualScheduler          a test clock: advance(ms) runs due callbacks in time order
#include <cstdint>
#include <functional>
#include <memory>

namespace ekyc::platform {

class Scheduler {
public:
  using TimerId = std::uint64_t;  // 0 is never a valid id
  using Callback = std::function<void()>;

  virtual ~Scheduler() = default;

  // Monotonic milliseconds.
  virtual std::int64_t nowMs() const = 0;
  // Calls callback once after ms milliseconds (0: on the next turn of the loop).
  virtual TimerId setTimeout(Callback callback, std::int64_t ms) = 0;
  // Calls callback every ms milliseconds until cancelled.
  virtual TimerId setInterval(Callback callback, std::int64_t ms) = 0;
  // Cancels a pending timer; unknown or finished ids are ignored.
  virtual void cancel(TimerId id) = 0;
  // True while a one-shot timer has not fired yet or a periodic one runs.
  virtual bool isActive(TimerId id) const = 0;

  // The process-wide scheduler.  install() does not take ownership; passing
  // nullptr restores the default real-time scheduler.
  static Scheduler& current();
  static void install(Scheduler* scheduler);
};

// Installs a scheduler for the lifetime of a scope (tests).
class ScopedScheduler {
public:
  explicit ScopedScheduler(Scheduler& s) { Scheduler::install(&s); }
  ~ScopedScheduler() { Scheduler::install(nullptr); }
  ScopedScheduler(const ScopedScheduler&) = delete;
  ScopedScheduler& operator=(const ScopedScheduler&) = delete;
};

}  // namespace ekyc::platform
