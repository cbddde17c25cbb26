/*
 * ManualExecutor keeps tasks in a queue under one mutex: post appends and wakes any waiter,
 * runPending takes the whole queue at once, and runUntil alternates between running batches and
 * waiting for more.
 */
#include "utils/executor.h"

namespace ekyc_sdk {

void ManualExecutor::post(Task task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  cv_.notify_all();
}

std::size_t ManualExecutor::runPending() {
  std::deque<Task> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(tasks_);
  }
  // Tasks run outside the lock, so they can post; what they post lands in the next batch. Empty
  // tasks are skipped but still counted.
  for (Task& t : batch) if (t) t();
  return batch.size();
}

bool ManualExecutor::runUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    runPending();
    if (pred()) return true;
    std::unique_lock lock(mutex_);
    // The wait ends when a task arrives; at the deadline pred() gets one final check.
    if (!cv_.wait_until(lock, deadline, [this] { return !tasks_.empty(); })) return pred();
  }
}

std::size_t ManualExecutor::pendingCount() const {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}

}  // namespace ekyc_sdk
