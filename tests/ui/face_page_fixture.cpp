/*
 * Gives face-page tests shared helpers: the demo face pictures loaded once, the device camera list
 * put into the session, a chosen picture shown on the simulated camera with id "1", and a test
 * clock stepped in 33 ms ticks. After each tick, run waits until the face engine, when there is
 * one, is neither detecting nor recognising. awaitEngine asserts the engine exists and its model
 * loaded.
 */
#include "face_page_fixture.h"

#include "shared_folder.h"

namespace ekyc::testing {

const demo_pictures::FacePictures* FacePageTest::pictures(std::string* why) {
  // Function-local statics: the load runs on the first call only, and later calls get the same
  // result and error text.
  static std::string error;
  static const std::optional<demo_pictures::FacePictures> made =
      demo_pictures::FacePictures::load(ekyc_shared::folder(), &error);
  if (why) *why = error;
  return made ? &*made : nullptr;
}

void FacePageTest::takeDeviceCameras() {
  services().cameras().availableCameras([this](platform::CameraListResult r) {
    if (!r.failed) services().session().cameras = r.cameras;
  });
  clock_->runDue();
  settle();
  ASSERT_EQ(services().session().cameras.size(), 2u);
}

platform::SimulatedScene& FacePageTest::frontCamera() {
  return static_cast<platform::SimulatedCameraService&>(services().cameras()).scene("1");
}

void FacePageTest::show(demo_pictures::FaceScene scene) { frontCamera().showPicture(pictures()->make(scene)); }

void FacePageTest::awaitEngine() {
  ekyc_sdk::FaceValidation* e = engine();
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(waitUntil([&] { return e->startupFinished(); }, 60000));
  ASSERT_TRUE(e->isReady()) << "face detection model did not load";
}

void FacePageTest::run(int ms) {
  // Example: run(100) advances 33, 33, 33, then 1 ms.
  for (int t = 0; t < ms; t += 33) {
    clock_->advance(std::min(33, ms - t));
    settle();
    if (ekyc_sdk::FaceValidation* e = engine()) {
      ASSERT_TRUE(waitUntil([&] { return !e->isDetecting() && !e->isRecog(); }, 30000));
    }
    settle();
  }
}

bool FacePageTest::runUntil(const std::function<bool()>& pred, int ms) {
  for (int t = 0; t < ms && !pred(); t += 100) run(100);
  return pred();
}

}  // namespace ekyc::testing
