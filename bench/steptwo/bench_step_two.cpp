// Benchmarks of step two's account table:
//   - the state: a search answer of N numbers in one group taken into the
//     state object (numbers, length buttons, the rows of the shown group);
//   - the page: the same answer shown on the step-two page (390x844,
//     offscreen, software rendering) and the window drawn once, so that the
//     rows on screen are built and painted.
// N = 30, 3,000 and 10,000.  After the run a summary compares the page's cost
// at 10,000 numbers with one frame (16 ms) and with its cost at 30.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <iostream>
#include <memory>

#include "common/log.h"
#include "helpers/navigator_helper.h"
#include "shell/module_root.h"
#include "shell/platform_parts.h"
#include "shell/state_registry.h"
#include "step_two/ekyc_step_two_notifier.h"
#include "support/median_run.h"

using namespace ekyc;

namespace {

// A search answer with n ten-digit numbers in group 10.
api::SearchSpecialAccountResponseModel::Data answer(int n) {
  api::SearchSpecialAccountResponseModel::Data data;
  auto& group = data.vip(10);
  group.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    api::DataItem item;
    item.account = std::to_string(1'000'000'000LL + i);
    item.onlineFeeAmount = std::to_string(1000LL * i);
    item.offlineFeeAmount = "9000000";
    group.push_back(std::move(item));
  }
  return data;
}

void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

std::unique_ptr<ModuleRoot> makeRoot() {
  ModuleRoot::Options options;
  options.parts = simulatedPlatformParts(std::make_shared<platform::VirtualScheduler>());
  options.size = {390, 844};
  options.softwareRendering = true;
  options.animations = false;
  return std::make_unique<ModuleRoot>(std::move(options));
}

void BM_StateTakesSearchAnswer(benchmark::State& state) {
  auto root = makeRoot();
  auto& stepTwo = root->services().states().get<EKycStepTwoNotifier>();
  const auto data = answer(static_cast<int>(state.range(0)));
  const api::SearchSpecialAccountResponseModel::Data empty;
  for (auto _ : state) {
    stepTwo.showSearchResult(data);
    benchmark::DoNotOptimize(stepTwo.accountRows()->count());
    state.PauseTiming();
    stepTwo.showSearchResult(empty);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StateTakesSearchAnswer)->Arg(30)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PageShowsSearchAnswer(benchmark::State& state) {
  auto root = makeRoot();
  NavigatorHelper::pushNamed(QStringLiteral("/step_two"));
  settle();
  auto& stepTwo = root->services().states().get<EKycStepTwoNotifier>();
  stepTwo.setSpecialNumberType(EKycStepTwoNotifier::kTailNumberType);
  const auto data = answer(static_cast<int>(state.range(0)));
  const api::SearchSpecialAccountResponseModel::Data empty;
  for (auto _ : state) {
    stepTwo.showSearchResult(data);
    benchmark::DoNotOptimize(root->grab());
    state.PauseTiming();
    stepTwo.showSearchResult(empty);
    root->grab();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PageShowsSearchAnswer)->Arg(30)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ekyc_sdk::log::setMinLevel(ekyc_sdk::log::Level::Error);
  std::map<std::string, double> cpu;
  const auto medians = ekyc_bench::runWithMedians(argc, argv, &cpu);
  auto get = [&](const std::string& name) {
    auto it = medians.find(name);
    return it == medians.end() ? -1.0 : it->second;
  };
  const double few = get("BM_PageShowsSearchAnswer/30");
  const double many = get("BM_PageShowsSearchAnswer/10000");
  std::cout << "\nSummary (medians)\n";
  for (const char* n : {"30", "3000", "10000"})
    std::cout << "  state takes " << n << " numbers: " << get(std::string("BM_StateTakesSearchAnswer/") + n)
              << " ms; page shows them and draws once: " << get(std::string("BM_PageShowsSearchAnswer/") + n)
              << " ms\n";
  if (few > 0 && many > 0) {
    const double extra = many - few;
    std::cout << "  10,000 numbers cost " << extra << " ms more than 30 (target: under one 16 ms frame)"
              << (extra <= 16 ? "  ok" : "  OVER") << "\n";
  }
  return 0;
}
