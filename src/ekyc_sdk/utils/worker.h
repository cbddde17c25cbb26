#pragma once
// A long-lived worker thread that takes requests from its port one at a time,
// in arrival order.  On start it announces itself through a handshake call
// (made on the worker thread; the owner forwards it to its own loop).  stop()
// closes the port, lets the request in hand finish and joins the thread.
#include <exception>
#include <functional>
#include <thread>
#include <utility>

#include "common/log.h"
#include "utils/port.h"

namespace ekyc_sdk {

template <typename Request>
class Worker {
public:
  using Handler = std::function<void(Request&)>;

  Worker() = default;
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
  ~Worker() { stop(); }

  void start(Handler handler, std::function<void()> handshake) {
    if (thread_.joinable()) return;
    thread_ = std::thread([this, handler = std::move(handler), handshake = std::move(handshake)] {
      if (handshake) handshake();
      while (auto request = port_.receive()) handler(*request);
    });
  }

  // False when the worker is stopped (the request is dropped).
  bool send(Request request) { return port_.send(std::move(request)); }

  void stop() {
    port_.close();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
  }

private:
  Port<Request> port_;
  std::thread thread_;
};

}  // namespace ekyc_sdk
