#pragma once
// Runs the registered benchmarks with repetitions (7 unless the caller chose)
// and returns the median real time of each, in milliseconds, by function
// name (and by "name/args" for a benchmark with arguments), for the
// summaries that compare them with their targets.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace ekyc_bench {

// Keeps the medians of the aggregates while printing as usual.
class MedianReporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> medianMs;
  std::map<std::string, double> medianCpuMs;  // time on the benchmark's own thread
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && !r.error_occurred) {
        const double real = r.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(r.time_unit);
        const double cpu = r.GetAdjustedCPUTime() * 1e3 / benchmark::GetTimeUnitMultiplier(r.time_unit);
        medianMs[r.run_name.function_name] = real;
        medianCpuMs[r.run_name.function_name] = cpu;
        if (!r.run_name.args.empty()) {  // a benchmark run with arguments is also found as "name/args"
          const std::string withArgs = r.run_name.function_name + "/" + r.run_name.args;
          medianMs[withArgs] = real;
          medianCpuMs[withArgs] = cpu;
        }
      }
    ConsoleReporter::ReportRuns(runs);
  }
};

inline std::map<std::string, double> runWithMedians(int argc, char** argv,
                                                     std::map<std::string, double>* cpuMs = nullptr) {
  std::vector<char*> args(argv, argv + argc);
  std::string reps = "--benchmark_repetitions=7", aggr = "--benchmark_report_aggregates_only=true";
  bool chosen = false;
  for (int i = 1; i < argc; ++i) chosen |= std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
  if (!chosen) {
    args.push_back(reps.data());
    args.push_back(aggr.data());
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (cpuMs) *cpuMs = reporter.medianCpuMs;
  return reporter.medianMs;
}

}  // namespace ekyc_bench
