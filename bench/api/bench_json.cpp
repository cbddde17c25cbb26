// Reading a service answer must cost about what parsing its bytes costs, and
// grow linearly with its size.  The answer is a province tree holding one
// long list of small objects (the worst case for a depth check done per
// node), 16 KB to 8 MB.
//
//   PlainParse    nlohmann's parse of the bytes, nothing else
//   ReadAnswer    what a client call does: depth check, one parse, the record
//   CallbackParse the depth check as a per-node parser callback (for
//                 comparison; quadratic, so only up to 512 KB)
#include <benchmark/benchmark.h>

#include <string>

#include "api/models/json_reader.h"
#include "api/models/response/step_four_response_models.h"

namespace {

using ekyc::api::Json;

// A province answer of about `bytes` bytes: one province whose district
// lists its wards, one long list of small objects.
std::string provinceAnswer(std::size_t bytes) {
  std::string out = R"({"status":"SUCCESS","code":"00","message":"Thành công","data":{"provinceInfos":[)"
                    R"({"provinceName":"Hà Nội","provinceCode":"01","provinceType":"Thành phố","districtsInfos":[)"
                    R"({"districtName":"Quận 1","districtCode":"001","districtType":"Quận","wardsInfos":[)";
  for (int w = 0; out.size() < bytes; ++w) {
    const std::string n = std::to_string(w);
    if (w) out += ',';
    out += R"({"wardName":"Xã )" + n + R"(","wardCode":")" + n + R"("})";
  }
  out += R"(],"branchInfos":[]}],"branchInfos":[]}]}})";
  return out;
}

void PlainParse(benchmark::State& state) {
  const std::string answer = provinceAnswer(std::size_t(state.range(0)));
  for (auto _ : state) {
    Json j = Json::parse(answer);
    benchmark::DoNotOptimize(j);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(answer.size()));
  state.SetComplexityN(state.range(0));
}

void ReadAnswer(benchmark::State& state) {
  const std::string answer = provinceAnswer(std::size_t(state.range(0)));
  for (auto _ : state) {
    auto record = ekyc::api::readRecord<ekyc::api::ProvinceResponseModel>(answer);
    benchmark::DoNotOptimize(record);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(answer.size()));
  state.SetComplexityN(state.range(0));
}

void CallbackParse(benchmark::State& state) {
  const std::string answer = provinceAnswer(std::size_t(state.range(0)));
  for (auto _ : state) {
    bool tooDeep = false;
    Json::parser_callback_t guard = [&tooDeep](int depth, Json::parse_event_t, Json&) {
      if (depth > ekyc::api::maxJsonDepth) tooDeep = true;
      return !tooDeep;
    };
    Json j = Json::parse(answer, guard);
    benchmark::DoNotOptimize(j);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(answer.size()));
}

BENCHMARK(PlainParse)->RangeMultiplier(2)->Range(16 << 10, 8 << 20)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(ReadAnswer)->RangeMultiplier(2)->Range(16 << 10, 8 << 20)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(CallbackParse)->RangeMultiplier(2)->Range(16 << 10, 512 << 10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
