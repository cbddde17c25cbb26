/*
 * Queues tasks on the application object's event loop and starts jobs on Qt's global thread pool.
 */
#include "core/background.h"

#include <QCoreApplication>
#include <QRunnable>
#include <QThreadPool>

#include "common/log.h"

namespace ekyc {

void postToUiThread(std::function<void()> task) {
  QCoreApplication* app = QCoreApplication::instance();
  // With no application object there is nowhere to queue, so the task is dropped.
  if (!app) {
    EKYC_LOG(Error) << "no application object: a background result is dropped";
    return;
  }
  QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
}

namespace detail {

void startInPool(std::function<void()> job) { QThreadPool::globalInstance()->start(std::move(job)); }

}  // namespace detail
}  // namespace ekyc
