#pragma once
// A delayed call on the UI thread, through the process-wide scheduler (so
// tests drive it with the virtual clock).
#include <functional>

#include "platform/scheduler.h"

namespace ekyc {

class AppFunc {
public:
  using Handle = platform::Scheduler::TimerId;
  // Calls callback once after ms milliseconds; the handle can cancel it.
  static Handle setTimeout(std::function<void()> callback, int ms) {
    return platform::Scheduler::current().setTimeout(std::move(callback), ms);
  }
  static void cancel(Handle handle) { platform::Scheduler::current().cancel(handle); }
};

}  // namespace ekyc
