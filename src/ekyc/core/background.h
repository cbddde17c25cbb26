#pragma once
// Work that must not hold up the UI thread (a card check, a JPEG encoding)
// runs on Qt's thread pool; its result comes back as a queued call on the UI
// thread.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <utility>


namespace ekyc {

// Runs task on the UI thread's event loop, after what is queued already.
// Callable from any thread.
void postToUiThread(std::function<void()> task);

// Runs work on a pool thread, then done(result) on the UI thread, unless
// context (a UI-thread object) is gone by then.  work must not touch UI-thread
// objects.
template <typename T>
void runInBackground(QObject* context, std::function<T()> work, std::function<void(T)> done);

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
