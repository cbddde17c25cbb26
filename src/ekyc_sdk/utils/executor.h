#pragma once
// Where the engine delivers replies and callbacks: the caller's own event loop.
// The engine's threads never call back directly; they post a task to the
// executor the caller gave, and the caller's loop runs it.  The module gives
// one that posts to its Qt loop; tests and tools use a ManualExecutor that
// they pump themselves.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace ekyc_sdk {

class Executor {
public:
  using Task = std::function<void()>;
  virtual ~Executor() = default;
  // Thread-safe; the task runs later on the executor's thread, in post order.
  virtual void post(Task task) = 0;
};

// Runs posted tasks only when pumped, on the pumping thread.
class ManualExecutor final : public Executor {
public:
  void post(Task task) override;

  // Runs the tasks queued at the moment of the call (and not those they post);
  // returns how many ran.
  std::size_t runPending();
  // Runs tasks as they arrive until pred() holds or the timeout passes
  // without it; returns pred().  Waiting is on a condition variable, so the
  // worker threads' replies wake it at once.
  bool runUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout);
  std::size_t pendingCount() const;

private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<Task> tasks_;
};

}  // namespace ekyc_sdk
