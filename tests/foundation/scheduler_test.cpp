/*
 * Exercises VirtualScheduler, a clock moved by hand, and QtScheduler, which runs on the Qt event
 * loop. Trace tags each callback with the virtual time it ran at, so one event list shows both
 * order and timing. The cases cover the order of due callbacks and timers added during advance.
 * They also cover zero delay, intervals cancelled from inside their own callback, and cancel on
 * finished, repeated or unknown ids.
 */
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/scheduler.h"

using ekyc::platform::QtScheduler;
using ekyc::platform::Scheduler;
using ekyc::platform::VirtualScheduler;

namespace {

struct Trace {
  VirtualScheduler* clock;
  std::vector<std::string> events;
  // Captures what by value and this by pointer, so the Trace must outlive every pending callback
  // it made.
  Scheduler::Callback mark(std::string what) {
    return [this, what] { events.push_back(what + "@" + std::to_string(clock->nowMs())); };
  }
};

}  // namespace

TEST(VirtualScheduler, RunsDueCallbacksInTimeThenSchedulingOrder) {
  VirtualScheduler clock;
  Trace t{&clock, {}};
  clock.setTimeout(t.mark("c"), 300);
  // a and b share a due time and run in the order they were scheduled; time order puts both before
  // c.
  clock.setTimeout(t.mark("a"), 100);
  clock.setTimeout(t.mark("b"), 100);
  clock.setTimeout(t.mark("late"), 1000);
  clock.advance(500);
  EXPECT_EQ(t.events, (std::vector<std::string>{"a@100", "b@100", "c@300"}));
  EXPECT_EQ(clock.nowMs(), 500);
  // late, due at 1000, is the only callback still pending.
  EXPECT_EQ(clock.pendingCount(), 1u);
}

TEST(VirtualScheduler, CallbackScheduledDuringAdvanceRunsWhenDueWithinIt) {
  VirtualScheduler clock;
  Trace t{&clock, {}};
  clock.setTimeout([&] {
    t.events.push_back("first@" + std::to_string(clock.nowMs()));
    // Scheduled at 100, nested is due at 150, still inside the advance to 200. beyond is due at
    // 600, so it waits for the second advance (200 + 400).
    clock.setTimeout(t.mark("nested"), 50);
    clock.setTimeout(t.mark("beyond"), 500);
  }, 100);
  clock.advance(200);
  EXPECT_EQ(t.events, (std::vector<std::string>{"first@100", "nested@150"}));
  clock.advance(400);
  EXPECT_EQ(t.events.back(), "beyond@600");
}

TEST(VirtualScheduler, ZeroDelayRunsOnRunDueWithoutMovingTheClock) {
  // Starts at 1000 ms; runDue runs what is due now without moving time.
  VirtualScheduler clock(1000);
  int runs = 0;
  clock.setTimeout([&] { ++runs; }, 0);
  EXPECT_EQ(runs, 0) << "a timeout never runs inside setTimeout";
  clock.runDue();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(clock.nowMs(), 1000);
}

TEST(VirtualScheduler, IntervalRepeatsUntilCancelledFromItsOwnCallback) {
  VirtualScheduler clock;
  Trace t{&clock, {}};
  Scheduler::TimerId id = 0;
  int ticks = 0;
  id = clock.setInterval([&] {
    t.events.push_back("tick@" + std::to_string(clock.nowMs()));
    // Cancelling inside its own callback stops further repeats, so nothing runs at 400 through
    // 1000.
    if (++ticks == 3) clock.cancel(id);
  }, 100);
  EXPECT_TRUE(clock.isActive(id));
  clock.advance(1000);
  EXPECT_EQ(t.events, (std::vector<std::string>{"tick@100", "tick@200", "tick@300"}));
  EXPECT_FALSE(clock.isActive(id));
}

TEST(VirtualScheduler, CancelledAndFinishedTimersAreInactive) {
  VirtualScheduler clock;
  int runs = 0;
  auto a = clock.setTimeout([&] { ++runs; }, 10);
  auto b = clock.setTimeout([&] { ++runs; }, 10);
  clock.cancel(a);
  clock.cancel(a);       // twice: ignored
  clock.cancel(12345);   // unknown: ignored
  clock.advance(10);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(clock.isActive(a));
  // b ran; a finished timeout counts as inactive, just like a cancelled one.
  EXPECT_FALSE(clock.isActive(b));
}


// The real clock on the Qt event loop: zero-delay calls run in order on the
// loop, never inside setTimeout, and a cancelled one never runs.
TEST(QtScheduler, ZeroDelayCallsRunOnTheEventLoopInOrder) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QCoreApplication* app = QCoreApplication::instance();
  std::unique_ptr<QCoreApplication> own;
  // Reuse an application instance if one already exists; only create and own one otherwise.
  if (!app) own = std::make_unique<QCoreApplication>(argc, argv);

  QtScheduler s;
  std::vector<int> order;
  QEventLoop loop;
  s.setTimeout([&] { order.push_back(1); }, 0);
  auto cancelled = s.setTimeout([&] { order.push_back(99); }, 0);
  s.setTimeout([&] {
    order.push_back(2);
    // The last zero-delay call quits the loop, so exec returns only after the earlier calls had
    // their turn.
    loop.quit();
  }, 0);
  s.cancel(cancelled);
  EXPECT_TRUE(order.empty());
  QTimer::singleShot(30'000, &loop, &QEventLoop::quit);  // guard against a hang only
  loop.exec();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_FALSE(s.isActive(cancelled));
}
