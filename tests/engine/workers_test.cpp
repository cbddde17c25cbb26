// Ports, worker threads, the manual executor and the detection worker's step.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "image/frame_builder.h"
#include "utils/detect_isolate.h"
#include "utils/executor.h"
#include "utils/face_liveness_isolate.h"
#include "utils/port.h"
#include "utils/worker.h"
#include "testing/test_support.h"

namespace ekyc_sdk {
namespace {

using namespace std::chrono_literals;

// send queues in order and returns false once the port is closed. After close, receive still hands
// out the queued messages and then returns no value instead of waiting, which ends the loop.
TEST(Port, DeliversInOrderAndEndsWhenClosed) {
  Port<int> port;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(port.send(i));
  port.close();
  EXPECT_FALSE(port.send(9)) << "closed ports drop messages";
  std::vector<int> got;
  while (auto m = port.receive()) got.push_back(*m);
  EXPECT_EQ(got, (std::vector<int>{0, 1, 2})) << "queued messages are still delivered after close";
}

// inside counts handler calls in progress, so a second call starting while one runs increments
// overlap. Replies are posted to the manual executor and run on the test thread inside runUntil.
// The worker is destroyed at the end of the block before handshake is checked. The squares
// arriving in order show requests are handled in the order they were sent.
TEST(Worker, HandlesRequestsOneAtATimeAndRepliesThroughTheExecutor) {
  auto executor = std::make_shared<ManualExecutor>();
  std::vector<int> replies;
  bool handshake = false;
  std::atomic<int> inside{0}, overlap{0};
  {
    Worker<int> worker;
    worker.start(
        [&](int& n) {
          if (inside.fetch_add(1) != 0) ++overlap;
          // n is copied into the task because the task runs later on the test thread, after the
          // handler has returned.
          executor->post([&replies, n] { replies.push_back(n * n); });
          inside.fetch_sub(1);
        },
        [&] { executor->post([&] { handshake = true; }); });
    for (int i = 1; i <= 5; ++i) worker.send(i);
    ASSERT_TRUE(executor->runUntil([&] { return replies.size() == 5; }, 30s));
    worker.stop();
    EXPECT_FALSE(worker.send(6)) << "a stopped worker takes no more requests";
  }
  EXPECT_TRUE(handshake);
  EXPECT_EQ(replies, (std::vector<int>{1, 4, 9, 16, 25}));
  EXPECT_EQ(overlap.load(), 0);
}

// runPending runs only the tasks queued when it was called and returns their count. The task
// posted from inside stays pending until runUntil runs it.
TEST(ManualExecutor, RunPendingLeavesTasksPostedByTasksForLater) {
  ManualExecutor ex;
  int order = 0;
  ex.post([&] { order = 1; ex.post([&] { order = 2; }); });
  EXPECT_EQ(ex.runPending(), 1u);
  EXPECT_EQ(order, 1);
  EXPECT_EQ(ex.pendingCount(), 1u);
  EXPECT_TRUE(ex.runUntil([&] { return order == 2; }, 1s));
}

// An Nv21 frame with no pixel data cannot be converted, yet the callback still receives a reply
// with ok false and no detections.
TEST(DetectIsolate, UnconvertibleFrameStillGetsAReply) {
  auto executor = std::make_shared<ManualExecutor>();
  DetectIsolate isolate;
  isolate.start({});
  std::optional<DetectReply> got;
  CameraImage bad;
  bad.format = ImageFormatGroup::Nv21;
  isolate.send(IsolateData{bad, {}, [&](DetectReply r) { executor->post([&got, r] { got = r; }); }, {}});
  ASSERT_TRUE(executor->runUntil([&] { return got.has_value(); }, 30s));
  EXPECT_FALSE(got->ok);
  EXPECT_TRUE(got->detections.empty());
}

// Calling process directly with no interpreter still converts the frame first, so the reply
// carries the 64-pixel-wide image even though ok is false.
TEST(DetectIsolate, MissingInterpreterGivesNoResult) {
  const CameraImage frame = makeYuv420Frame(test::randomImage(64, 48, 2));
  const DetectReply r = DetectIsolate::process(IsolateData{frame, {}, {}, {}});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.image.width, 64) << "the frame was converted before the detector was needed";
}

// Each call is expected to produce exactly one reply, carrying the input image and no scores. This
// holds whether there are no detections or there is a detection but no interpreter.
TEST(FaceLivenessIsolate, NoDetectionsGiveOneReplyWithoutScores) {
  std::vector<LivenessReply> replies;
  FaceLivenessIsolate::process(FaceLivenessIsolateData{test::solidImage(8, 8, 0xFF0000FFu), {}, {}, {}},
                               [&](LivenessReply r) { replies.push_back(std::move(r)); });
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_FALSE(replies[0].scores);
  EXPECT_EQ(replies[0].image.width, 8);
  // A detection but no interpreter: one reply, still without scores.
  replies.clear();
  FaceLivenessIsolate::process(FaceLivenessIsolateData{test::solidImage(8, 8, 0xFF0000FFu), {}, {}, {Detection{}}},
                               [&](LivenessReply r) { replies.push_back(std::move(r)); });
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_FALSE(replies[0].scores);
}

}  // namespace
}  // namespace ekyc_sdk
