#pragma once
// Time source of the engine.  The engine runs without an event loop of its
// own, so its throttle measures time through a Clock that tests replace by a
// ManualClock instead of sleeping.
#include <atomic>
#include <chrono>
#include <cstdint>

namespace ekyc_sdk {

class Clock {
public:
  virtual ~Clock() = default;
  // Monotonic milliseconds.
  virtual std::int64_t nowMs() const = 0;
  // The process-wide steady clock.
  static const Clock& steady();
};

class SteadyClock final : public Clock {
public:
  std::int64_t nowMs() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
  }
};

inline const Clock& Clock::steady() {
  static const SteadyClock clock;
  return clock;
}

// A clock that only moves when told to.
class ManualClock final : public Clock {
public:
  explicit ManualClock(std::int64_t startMs = 0) : now_(startMs) {}
  std::int64_t nowMs() const override { return now_.load(); }
  void advance(std::int64_t ms) { now_ += ms; }
  void set(std::int64_t ms) { now_ = ms; }

private:
  std::atomic<std::int64_t> now_;
};

}  // namespace ekyc_sdk
