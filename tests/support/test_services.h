#pragma once
// A fresh services object for one test, on a virtual clock (or real time,
// for tests that wait for the network) and simulated platform parts
// (cameras, URL opener, audio, web view).  It is the current services object
// for its lifetime, so the static helpers reach it.
#include <memory>

#include "platform/platform_info.h"
#include "core/services.h"
#include "platform/scheduler.h"
#include "platform/simulated_camera.h"

namespace ekyc::testing {

class TestServices {
public:
  enum class Time { Virtual, Real };
  explicit TestServices(Platform platform = Platform::Other, ModuleSettings settings = {},
                        Time time = Time::Virtual);
  TestServices(const TestServices&) = delete;
  TestServices& operator=(const TestServices&) = delete;

  Services& operator*() { return services; }
  Services* operator->() { return &services; }

private:
  std::shared_ptr<platform::VirtualScheduler> clockPart_;
  std::shared_ptr<platform::Scheduler> schedulerPart_;
  std::shared_ptr<platform::CaptureStorage> storagePart_;
  std::shared_ptr<platform::SimulatedCameraService> camerasPart_;
  std::shared_ptr<platform::SimulatedUrlOpener> urlsPart_;

public:
  platform::VirtualScheduler& clock;  // drives the timers unless the time is real
  platform::SimulatedCameraService& cameras;
  platform::SimulatedUrlOpener& urls;
  Services services;
};

}  // namespace ekyc::testing
