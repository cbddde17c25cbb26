/*
 * Runs Mp4VideoWriter::addFrame on a worker thread fed by a queue of at most kQueueLimit frames.
 * mutex_ guards the queue, the flags, error_ and frames_. wake_ signals the worker, and room_
 * signals callers blocked in add(). The first encoding error is stored, the queue is cleared and
 * the worker exits. finish() lets the worker drain the queue before publishing, while abandon()
 * makes it stop at once.
 */
#include "platform/video/video_recorder.h"

namespace ekyc::platform {

VideoRecorder::~VideoRecorder() { abandon(); }

bool VideoRecorder::start(std::unique_ptr<ekyc_sdk::files::PendingFile> file, int width, int height, int framesPerSecond,
                          std::string* error) {
  // Joins any earlier worker before reopening writer_, which that worker uses.
  abandon();
  if (!writer_.open(std::move(file), width, height, framesPerSecond, error)) return false;
  std::lock_guard lock(mutex_);
  queue_.clear();
  closing_ = false;
  dropping_ = false;
  error_.clear();
  frames_ = 0;
  worker_ = std::thread([this] { run(); });
  return true;
}

void VideoRecorder::add(std::shared_ptr<const I420Picture> picture, std::int64_t timestampMs) {
  if (!active() || !picture) return;
  std::unique_lock lock(mutex_);
  // An error also ends the wait, because after a failure the worker has exited and no room would
  // ever come.
  room_.wait(lock, [this] { return queue_.size() < kQueueLimit || !error_.empty(); });
  if (!error_.empty()) return;  // the video has failed; finish() reports it
  queue_.push_back({std::move(picture), timestampMs});
  wake_.notify_one();
}

void VideoRecorder::run() {
  for (;;) {
    Item item;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return !queue_.empty() || closing_; });
      // When finishing, the worker keeps encoding until the queue is empty. When abandoning, it
      // leaves at once.
      if (queue_.empty() || dropping_) return;
      item = std::move(queue_.front());
      queue_.pop_front();
    }
    std::string error;
    // Encodes outside the lock, so add() can queue frames meanwhile.
    const bool ok = writer_.addFrame(*item.picture, item.timestampMs, &error);
    std::lock_guard lock(mutex_);
    if (ok) {
      ++frames_;
    } else if (error_.empty()) {
      error_ = error;
      // Dropping the queued frames and notifying room_ wakes callers blocked in add(), which then
      // see the error.
      queue_.clear();
    }
    room_.notify_all();
    if (!ok) return;
  }
}

bool VideoRecorder::stopWorker(bool keep, std::string* error) {
  if (!worker_.joinable()) {
    if (error) *error = "no recording is running";
    return false;
  }
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
    dropping_ = !keep;
    wake_.notify_all();
  }
  worker_.join();
  std::lock_guard lock(mutex_);
  queue_.clear();
  // After a failed frame, the writer has already discarded its file; abandoning again only makes
  // sure it is closed.
  if (!error_.empty()) {
    writer_.abandon();
    if (error) *error = error_;
    return false;
  }
  return true;
}

bool VideoRecorder::finish(std::string* error) {
  if (!stopWorker(true, error)) return false;
  return writer_.finish(error);
}

void VideoRecorder::abandon() {
  // writer_.abandon() runs even without a worker, so a file opened by a failed start is also
  // dropped.
  if (worker_.joinable()) stopWorker(false, nullptr);
  writer_.abandon();
}

int VideoRecorder::frameCount() const {
  std::lock_guard lock(mutex_);
  return frames_;
}

}  // namespace ekyc::platform
