#pragma once
// Message ports between the engine's front objects and their worker threads.
// A Port is a queue that many threads send into and one thread receives from,
// in arrival order; messages are moved in, so a sender keeps nothing shared
// with the receiver.  Closing wakes the receiver and ends its loop.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace ekyc_sdk {

template <typename T>
class Port {
public:
  // False when the port is closed (the message is dropped).
  bool send(T message) {
    {
      std::lock_guard lock(mutex_);
      if (closed_) return false;
      queue_.push_back(std::move(message));
    }
    cv_.notify_one();
    return true;
  }

  // Blocks until a message arrives; no value once the port is closed and empty.
  std::optional<T> receive() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return closed_ || !queue_.empty(); });
    if (queue_.empty()) return std::nullopt;
    T message = std::move(queue_.front());
    queue_.pop_front();
    return message;
  }

  void close() {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
    }
    cv_.notify_all();
  }

private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<T> queue_;
  bool closed_ = false;
};

// The sending end a request carries so that its answer reaches the requester.
template <typename T>
using SendPort = std::function<void(T)>;

}  // namespace ekyc_sdk
