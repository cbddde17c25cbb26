#pragma once
// Work that must not hold up the UI thread (a card check, a JPEG encoding)
// runs on Qt's thread pool; its result comes back as a queued call on the UI
// thread.  The engine's own replies (model loaded, worker answers) reach the
// UI thread through UiThreadExecutor the same way.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <utility>

#include "utils/executor.h"

namespace ekyc {

// Runs task on the UI thread's event loop, after what is queued already.
// Callable from any thread.
void postToUiThread(std::function<void()> task);

// Runs work on a pool thread, then done(result) on the UI thread, unless
// context (a UI-thread object) is gone by then.  work must not touch UI-thread
// objects.
template <typename T>
void runInBackground(QObject* context, std::function<T()> work, std::function<void(T)> done);

// The engine's executor for the module: tasks run on the UI thread.
class UiThreadExecutor final : public ekyc_sdk::Executor {
public:
  void post(Task task) override { postToUiThread(std::move(task)); }
};

namespace detail {
void startInPool(std::function<void()> job);
}  // namespace detail

template <typename T>
void runInBackground(QObject* context, std::function<T()> work, std::function<void(T)> done) {
  // The pointer is only copied on the pool thread and read back on the UI thread.
  QPointer<QObject> guard(context);
  detail::startInPool([guard, work = std::move(work), done = std::move(done)]() mutable {
    auto result = std::make_shared<T>(work());
    postToUiThread([guard, result, done = std::move(done)] {
      if (guard) done(std::move(*result));
    });
  });
}

}  // namespace ekyc
