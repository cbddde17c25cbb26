#pragma once
// Everything time-based in the module (delayed calls, one-shot and periodic
// timers, debouncers, throttlers, countdowns, request deadlines) goes through a
// Scheduler, so tests can run on a virtual clock instead of sleeping.  The
// services object carries the one in use.
//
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
};

}  // namespace ekyc::platform

#include <map>
#include <vector>

class QTimer;

namespace ekyc::platform {

// Real time on the Qt event loop of the thread that creates the timers (the UI
// thread).  Timers live until they fire or are cancelled.
class QtScheduler : public Scheduler {
public:
  QtScheduler();
  ~QtScheduler() override;
  std::int64_t nowMs() const override;
  TimerId setTimeout(Callback callback, std::int64_t ms) override;
  TimerId setInterval(Callback callback, std::int64_t ms) override;
  void cancel(TimerId id) override;
  bool isActive(TimerId id) const override;

private:
  TimerId start(Callback callback, std::int64_t ms, bool repeat);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A clock that moves only when a test calls advance().  Due callbacks run in
// order of their due time (ties in order of scheduling); a callback scheduled
// while advancing runs in the same advance() when it falls due within it.
class VirtualScheduler : public Scheduler {
public:
  explicit VirtualScheduler(std::int64_t startMs = 0) : now_(startMs) {}
  std::int64_t nowMs() const override { return now_; }
  TimerId setTimeout(Callback callback, std::int64_t ms) override;
  TimerId setInterval(Callback callback, std::int64_t ms) override;
  void cancel(TimerId id) override;
  bool isActive(TimerId id) const override;

  // Moves the clock forward by ms, running every callback that falls due.
  void advance(std::int64_t ms);
  // Runs what is due now (timeouts of 0 ms) without moving the clock.
  void runDue() { advance(0); }
  // Number of pending timers.
  std::size_t pendingCount() const { return timers_.size(); }

private:
  struct Timer {
    std::int64_t due;
    std::int64_t period;  // 0 for one-shot
    std::uint64_t seq;
    Callback callback;
  };
  TimerId add(Callback callback, std::int64_t ms, std::int64_t period);
  std::int64_t now_;
  TimerId nextId_ = 1;
  std::uint64_t nextSeq_ = 1;
  std::map<TimerId, Timer> timers_;
};

}  // namespace ekyc::platform
