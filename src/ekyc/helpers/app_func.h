#pragma once
// A delayed call on the UI thread, through the current services' scheduler (so
// tests drive it with the virtual clock).
#include <functional>

#include "platform/scheduler.h"

namespace ekyc {

class AppFunc {
public:
  using Handle = platform::Scheduler::TimerId;
  // Calls callback once after ms milliseconds; the handle can cancel it.
  static Handle setTimeout(std::function<void()> callback, int ms);
  static void cancel(Handle handle);
};

}  // namespace ekyc
