#pragma once
// The face capture pages over the stand-in, with the real face detector, the
// demo face classifier and the simulated front camera showing pictures made
// from the shared portraits; timers and camera frames on the virtual clock,
// engine replies and network answers waited for on the event loop.
#include <functional>

#include "face_pictures.h"
#include "face_validation.h"
#include "platform/simulated_camera.h"
#include "ui_fixture.h"

namespace ekyc::testing {

class FacePageTest : public PageTest {
protected:
  // The pictures, made once per test binary (the detector finds the faces);
  // null with the reason when the shared portraits or the face model are absent.
  static const demo_pictures::FacePictures* pictures(std::string* why = nullptr);

  // The engine of the page under test (null before it exists).
  virtual ekyc_sdk::FaceValidation* engine() const = 0;

  // The device's cameras, as the module's start asks for them.
  void takeDeviceCameras();
  platform::SimulatedScene& frontCamera();
  void show(demo_pictures::FaceScene scene);
  // Waits until the page's engine has loaded its models.
  void awaitEngine();
  // Moves the clock in camera-frame steps; whatever the engine takes is
  // analysed (and its verdicts delivered) before time moves on.
  void run(int ms);
  // Runs in steps of 100 ms until pred holds (at most ms of virtual time).
  bool runUntil(const std::function<bool()>& pred, int ms);
};

}  // namespace ekyc::testing
