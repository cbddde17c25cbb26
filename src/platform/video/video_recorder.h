#pragma once
// Records frames into an MP4 video on a thread of its own, so that encoding
// never holds up the UI thread.  Frames wait in a short queue; when the
// encoder falls behind, add() waits for room instead of dropping frames, so
// the video holds every frame it was given and the queue never grows.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/video/mp4_video_writer.h"

namespace ekyc::platform {

class VideoRecorder {
public:
  static constexpr std::size_t kQueueLimit = 4;

  VideoRecorder() = default;
  ~VideoRecorder();
  VideoRecorder(const VideoRecorder&) = delete;
  VideoRecorder& operator=(const VideoRecorder&) = delete;

  bool start(std::unique_ptr<ekyc_sdk::files::PendingFile> file, int width, int height, int framesPerSecond,
             std::string* error = nullptr);
  bool active() const { return worker_.joinable(); }
  // Queues one frame shown at timestampMs (pictures are shared, not copied).
  void add(std::shared_ptr<const I420Picture> picture, std::int64_t timestampMs);
  // Encodes what is queued, then writes and publishes the file.
  bool finish(std::string* error = nullptr);
  // Stops at once; nothing is left behind.
  void abandon();
  int frameCount() const;

private:
  struct Item {
    std::shared_ptr<const I420Picture> picture;
    std::int64_t timestampMs;
  };
  void run();
  bool stopWorker(bool keep, std::string* error);

  Mp4VideoWriter writer_;
  std::thread worker_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable room_;
  std::deque<Item> queue_;
  bool closing_ = false;
  bool dropping_ = false;
  std::string error_;
  int frames_ = 0;
};

}  // namespace ekyc::platform
