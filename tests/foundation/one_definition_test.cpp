// The module and the engine live in one binary: a class defined in both under
// one name would let the linker pick one definition for both users.  This
// binary links both, compiles every header of both in one unit (see
// CMakeLists.txt) and runs each throttler by its own rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "helpers/throttler.h"
#include "test_services.h"
#include "utils/clock.h"
#include "utils/throttler.h"

namespace ekyc {
namespace {

using testing::TestServices;

TEST(OneDefinition, ModuleAndEngineThrottlersKeepTheirOwnRules) {
  TestServices scope;
  ekyc_sdk::ManualClock engineClock;
  Throttler moduleThrottler(300);                              // window on the module's scheduler
  ekyc_sdk::Throttler engineThrottler(1000, engineClock);     // window on the engine's clock
  std::vector<std::int64_t> moduleRuns, engineRuns;
  for (std::int64_t at : {0, 100, 400, 900, 1200}) {
    scope.clock.advance(at - scope.clock.nowMs());
    engineClock.set(at);
    moduleThrottler.run([&] { moduleRuns.push_back(at); });
    const bool ran = engineThrottler.run([&] { engineRuns.push_back(at); });
    EXPECT_EQ(ran, engineRuns.back() == at) << "at " << at;
  }
  EXPECT_EQ(moduleRuns, (std::vector<std::int64_t>{0, 400, 900, 1200}));
  EXPECT_EQ(engineRuns, (std::vector<std::int64_t>{0, 1200}));
  EXPECT_EQ(engineThrottler.milliseconds(), 1000);
  EXPECT_EQ(moduleThrottler.milliseconds, 300);
}

}  // namespace
}  // namespace ekyc
