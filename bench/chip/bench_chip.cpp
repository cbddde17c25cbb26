// The cryptographic and parsing cost of reading a card on the reader's side:
// EF.COM, EF.SOD, DG1, a 15 KB DG2 and DG13 under secure messaging, then
// passive authentication and parsing.  The card's answers are recorded once
// from the simulated chip with fixed random numbers and replayed, so the
// figures hold only the reader's work (no chip-side cryptography, no link).
// After the run a summary compares the medians with the target.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>

#include "common/log.h"
#include "support/median_run.h"
#include "ekyc_chip/chip_reader.h"
#include "ekyc_chip/passive_auth.h"
#include "ekyc_chip/sim/sample_card.h"
#include "ekyc_chip/sim/simulated_chip.h"

using namespace ekyc::chip;

namespace {

// The same bytes in every run: a counter.
class CountingRandom : public RandomSource {
public:
  Bytes bytes(size_t n) override {
    Bytes b(n);
    for (auto& x : b) x = uint8_t(next_++ * 37 + 11);
    return b;
  }
  void reset() { next_ = 0; }

private:
  uint32_t next_ = 0;
};

struct Exchange {
  Bytes command, answer;
};

class RecordingLink : public Transceiver {
public:
  explicit RecordingLink(Transceiver& inner) : inner_(inner) {}
  Result<Bytes> transceive(ByteView c) override {
    auto a = inner_.transceive(c);
    if (a) log.push_back({Bytes(c.begin(), c.end()), *a});
    return a;
  }
  Status reconnect() override { return inner_.reconnect(); }
  std::vector<Exchange> log;

private:
  Transceiver& inner_;
};

class ReplayLink : public Transceiver {
public:
  explicit ReplayLink(const std::vector<Exchange>& log) : log_(log) {}
  Result<Bytes> transceive(ByteView c) override {
    if (pos_ >= log_.size() || !std::equal(c.begin(), c.end(), log_[pos_].command.begin(), log_[pos_].command.end())) {
      std::cerr << "replay: the reader sent another command than recorded\n";
      std::abort();
    }
    return log_[pos_++].answer;
  }
  Status reconnect() override { return {}; }
  void rewind() { pos_ = 0; }

private:
  const std::vector<Exchange>& log_;
  size_t pos_ = 0;
};

struct Fixture {
  sim::TestPki pki = sim::makeTestPki("Benchmark");
  sim::SampleCard card = sim::makeSampleCard(pki);
  TrustStore store;
  std::vector<Exchange> exchange;
  CountingRandom readerRandom;

  Fixture() {
    store.addCertificate(sim::certificateDer(pki.csca));
    CountingRandom chipRandom;
    auto key = MrzKey::make(card.documentNumber, card.dateOfBirth, card.dateOfExpiry).value();
    sim::SimulatedChip chip(key, card.files, {}, &chipRandom);
    RecordingLink rec(chip);
    ReadOptions o;
    o.random = &readerRandom;
    auto c = ChipReader(rec, o).read(key);
    if (!c) {
      std::cerr << "recording failed: " << c.error().message << "\n";
      std::abort();
    }
    exchange = rec.log;
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

Result<ChipContents> replayRead(Fixture& f) {
  ReplayLink link(f.exchange);
  f.readerRandom.reset();
  ReadOptions o;
  o.random = &f.readerRandom;
  auto key = MrzKey::make(f.card.documentNumber, f.card.dateOfBirth, f.card.dateOfExpiry).value();
  return ChipReader(link, o).read(key);
}

// BAC and secure messaging for the five files.
void BM_ReadCard_SecureMessaging(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    auto c = replayRead(f);
    benchmark::DoNotOptimize(c.ok());
  }
  state.counters["dg2_bytes"] = double(f.card.dataGroups.at(2).size());
  state.counters["apdus"] = double(f.exchange.size());
}

// EF.SOD signature, DS chain and the data-group hashes.
void BM_PassiveAuthentication(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    auto r = verifyPassive(f.card.files.at(kFidSod), f.card.dataGroups, &f.store);
    if (r.state != PassiveAuthState::Verified) state.SkipWithError("not verified");
  }
}

// DG1, DG13 and the face out of DG2 (without decoding the picture).
void BM_ParseDataGroups(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    benchmark::DoNotOptimize(parseDg1(f.card.dataGroups.at(1)).ok());
    benchmark::DoNotOptimize(parseDg2(f.card.dataGroups.at(2)).ok());
    benchmark::DoNotOptimize(parseDg13(f.card.dataGroups.at(13)).ok());
  }
}

// The whole of the reader's work: read, verify, parse.
void BM_ReadVerifyParse(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    auto c = replayRead(f);
    auto r = verifyPassive(c->sod, c->dataGroups, &f.store);
    benchmark::DoNotOptimize(r.state);
    benchmark::DoNotOptimize(parseDg1(c->dataGroups.at(1)).ok());
    benchmark::DoNotOptimize(parseDg2(c->dataGroups.at(2)).ok());
    benchmark::DoNotOptimize(parseDg13(c->dataGroups.at(13)).ok());
  }
}

BENCHMARK(BM_ReadCard_SecureMessaging)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassiveAuthentication)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseDataGroups)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadVerifyParse)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ekyc_sdk::log::setMinLevel(ekyc_sdk::log::Level::Error);
  auto medians = ekyc_bench::runWithMedians(argc, argv);
  auto it = medians.find("BM_ReadVerifyParse");
  if (it != medians.end())
    std::cout << "\nSummary (medians)\n  chip read, verify and parse (15 KB DG2): " << it->second
              << " ms (target <= 20)" << (it->second <= 20 ? "  ok" : "  OVER") << "\n";
  return 0;
}
