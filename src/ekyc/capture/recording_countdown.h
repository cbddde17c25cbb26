#pragma once
// The recording countdown of the face video pages: the seconds left start at
// 7 and go down by one each second; at the tick after 0 the timer stops and
// the recording ends, so a recording lasts about eight seconds.
#include <functional>

#include "platform/scheduler.h"

namespace ekyc {

class RecordingCountdown {
public:
  static constexpr int kRecordSeconds = 7;

  explicit RecordingCountdown(platform::Scheduler& scheduler) : scheduler_(scheduler) {}
  ~RecordingCountdown() { cancel(); }
  RecordingCountdown(const RecordingCountdown&) = delete;
  RecordingCountdown& operator=(const RecordingCountdown&) = delete;

  int secondsLeft() const { return secondsLeft_; }
  bool isRunning() const { return timer_ != 0; }

  // Counts down from the seconds left: onTick after each decrement, onEnd
  // once, after the timer has been stopped.  A countdown already running is
  // replaced.
  void start(std::function<void()> onTick, std::function<void()> onEnd) {
    cancel();
    timer_ = scheduler_.setInterval(
        [this, onTick = std::move(onTick), onEnd = std::move(onEnd)] {
          if (secondsLeft_ != 0) {
            --secondsLeft_;
            if (onTick) onTick();
            return;
          }
          const auto end = onEnd;  // the timer's own copy goes with cancel()
          cancel();
          if (end) end();
        },
        1000);
  }
  void cancel() {
    if (timer_) scheduler_.cancel(timer_);
    timer_ = 0;
  }
  // Stopped, back at 7 seconds.
  void reset() {
    cancel();
    secondsLeft_ = kRecordSeconds;
  }

private:
  platform::Scheduler& scheduler_;
  platform::Scheduler::TimerId timer_ = 0;
  int secondsLeft_ = kRecordSeconds;
};

}  // namespace ekyc
