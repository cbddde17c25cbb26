/*
 * Two Scheduler implementations. QtScheduler backs each id with a heap QTimer that stays in a map
 * until it fires once or is cancelled, so isActive is just membership in that map.
 * VirtualScheduler keeps due times in its own map, and advance() keeps picking the earliest due
 * timer, running it and, for a periodic one, moving it forward by its period. The virtual clock
 * therefore moves only inside advance().
 */
#include "platform/scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <atomic>

namespace ekyc::platform {

// ---------------------------------------------------------------- QtScheduler

struct QtScheduler::Impl {
  QElapsedTimer clock;
  TimerId nextId = 1;
  std::map<TimerId, QTimer*> timers;
};

// The clock starts here, so nowMs counts milliseconds since the scheduler was built.
QtScheduler::QtScheduler() : impl_(std::make_unique<Impl>()) { impl_->clock.start(); }

QtScheduler::~QtScheduler() {
  // The map owns every timer that has not fired or been cancelled; fired and cancelled ones were
  // already handed to deleteLater.
  for (auto& [id, timer] : impl_->timers) delete timer;
}

std::int64_t QtScheduler::nowMs() const { return impl_->clock.elapsed(); }

Scheduler::TimerId QtScheduler::start(Callback callback, std::int64_t ms, bool repeat) {
  const TimerId id = impl_->nextId++;
  auto* timer = new QTimer();
  timer->setSingleShot(!repeat);
  timer->setTimerType(Qt::PreciseTimer);
  // QTimer takes an int interval, so longer delays are capped at INT32_MAX and negative ones
  // become 0 ms.
  timer->setInterval(static_cast<int>(std::clamp<std::int64_t>(ms, 0, INT32_MAX)));
  QObject::connect(timer, &QTimer::timeout, timer, [this, id, repeat, cb = std::move(callback)]() {
    if (!repeat) {
      // Forget the timer before calling back so that the callback sees it as
      // finished and may schedule new timers freely.
      auto it = impl_->timers.find(id);
      if (it != impl_->timers.end()) {
        // deleteLater, not delete, because this code runs inside the timer's own timeout signal.
        it->second->deleteLater();
        impl_->timers.erase(it);
      }
    }
    cb();
  });
  impl_->timers.emplace(id, timer);
  timer->start();
  return id;
}

Scheduler::TimerId QtScheduler::setTimeout(Callback callback, std::int64_t ms) {
  return start(std::move(callback), ms, false);
}

Scheduler::TimerId QtScheduler::setInterval(Callback callback, std::int64_t ms) {
  // A repeating 0 ms timer would fire on every turn of the loop, so intervals are at least 1 ms.
  return start(std::move(callback), std::max<std::int64_t>(ms, 1), true);
}

void QtScheduler::cancel(TimerId id) {
  auto it = impl_->timers.find(id);
  if (it == impl_->timers.end()) return;
  it->second->stop();
  it->second->deleteLater();
  impl_->timers.erase(it);
}

bool QtScheduler::isActive(TimerId id) const { return impl_->timers.count(id) != 0; }

// ----------------------------------------------------------- VirtualScheduler

Scheduler::TimerId VirtualScheduler::add(Callback callback, std::int64_t ms, std::int64_t period) {
  const TimerId id = nextId_++;
  // A negative delay counts as 0. seq records scheduling order so that timers due at the same time
  // run first-come first-served.
  timers_.emplace(id, Timer{now_ + std::max<std::int64_t>(ms, 0), period, nextSeq_++, std::move(callback)});
  return id;
}

Scheduler::TimerId VirtualScheduler::setTimeout(Callback callback, std::int64_t ms) {
  return add(std::move(callback), ms, 0);
}

Scheduler::TimerId VirtualScheduler::setInterval(Callback callback, std::int64_t ms) {
  const std::int64_t period = std::max<std::int64_t>(ms, 1);
  return add(std::move(callback), period, period);
}

void VirtualScheduler::cancel(TimerId id) { timers_.erase(id); }

bool VirtualScheduler::isActive(TimerId id) const { return timers_.count(id) != 0; }

void VirtualScheduler::advance(std::int64_t ms) {
  const std::int64_t target = now_ + std::max<std::int64_t>(ms, 0);
  for (;;) {
    // Earliest due timer, ties broken by scheduling order.
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      // Only timers due by the target time take part; later ones wait for a later advance().
      if (it->second.due > target) continue;
      if (next == timers_.end() || it->second.due < next->second.due ||
          (it->second.due == next->second.due && it->second.seq < next->second.seq))
        next = it;
    }
    if (next == timers_.end()) break;
    now_ = std::max(now_, next->second.due);
    Callback cb;
    if (next->second.period > 0) {
      // The callback is copied rather than moved because the entry stays in the map, and the
      // callback may erase it through cancel().
      cb = next->second.callback;  // the timer stays; the callback may cancel it
      next->second.due += next->second.period;
      // A fresh seq puts the rescheduled timer behind timers already due at the same new time.
      next->second.seq = nextSeq_++;
    } else {
      cb = std::move(next->second.callback);
      // The entry is erased before the call, so isActive is false inside the callback.
      timers_.erase(next);
    }
    // The scan restarts after every callback, so timers added here run in this advance() if they
    // fall due by target. For example, advance(100) from 0 with a 30 ms interval runs the callback
    // at 30, 60 and 90.
    cb();
  }
  now_ = target;
}

}  // namespace ekyc::platform
