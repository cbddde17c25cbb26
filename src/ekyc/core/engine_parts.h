#pragma once
// What the module hands the validation engine: an executor that runs the
// engine's replies on the UI thread's event loop, a clock that reads the
// services' scheduler (so a virtual clock also drives the engine's frame
// throttle), and the model files chosen by the settings.
#include <memory>

#include "platform/scheduler.h"
#include "shell/module_settings.h"
#include "utils/engine_context.h"

namespace ekyc {

class Services;

// Posts tasks to the event loop of the thread that made it (the UI thread).
class LoopExecutor final : public ekyc_sdk::Executor {
public:
  LoopExecutor();
  ~LoopExecutor() override;
  void post(Task task) override;

private:
  struct Target;
  std::unique_ptr<Target> target_;
};

// The engine's clock on a scheduler's time.
class SchedulerClock final : public ekyc_sdk::Clock {
public:
  explicit SchedulerClock(const platform::Scheduler& scheduler) : scheduler_(scheduler) {}
  std::int64_t nowMs() const override { return scheduler_.nowMs(); }

private:
  const platform::Scheduler& scheduler_;
};

// Each model from settings.modelDirectory when its file is there, else the
// demo model of settings.demoModelDirectory when that one is there, else the
// first path (the engine then logs it as missing).
ekyc_sdk::ModelFiles engineModelFiles(const ModuleSettings& settings);

// The engine context of a capture page: a fresh loop executor, the clock of
// the services' scheduler (clock must outlive the engine) and the model files.
ekyc_sdk::EngineContext engineContext(Services& services, const SchedulerClock& clock);

}  // namespace ekyc
