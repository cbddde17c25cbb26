#include "common/log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace ekyc_sdk::log {
namespace {

struct State {
  std::mutex mutex;
  Sink sink;
  Level min = Level::Debug;
  std::vector<std::string> secrets;
};

State& state() {
  static State s;
  return s;
}

const char* levelName(Level l) {
  switch (l) {
    case Level::Debug: return "D";
    case Level::Info: return "I";
    case Level::Warning: return "W";
    case Level::Error: return "E";
  }
  return "?";
}

std::string redactLocked(const State& s, std::string_view text) {
  std::string out(text);
  for (const auto& secret : s.secrets) {
    for (size_t pos = out.find(secret); pos != std::string::npos; pos = out.find(secret, pos + 3))
      out.replace(pos, secret.size(), "***");
  }
  return out;
}

}  // namespace

void setSink(Sink sink) {
  std::lock_guard lock(state().mutex);
  state().sink = std::move(sink);
}

void setMinLevel(Level level) {
  std::lock_guard lock(state().mutex);
  state().min = level;
}

Level minLevel() {
  std::lock_guard lock(state().mutex);
  return state().min;
}

void addSecret(std::string_view value) {
  if (value.size() < 4) return;
  std::lock_guard lock(state().mutex);
  for (const auto& s : state().secrets)
    if (s == value) return;
  state().secrets.emplace_back(value);
}

std::string redact(std::string_view text) {
  std::lock_guard lock(state().mutex);
  return redactLocked(state(), text);
}

void write(Level level, std::string_view text) {
  Sink sink;
  std::string line;
  {
    std::lock_guard lock(state().mutex);
    if (level < state().min) return;
    line = redactLocked(state(), text);
    sink = state().sink;
  }
  if (sink) {
    sink(level, line);
  } else {
    std::fprintf(stderr, "[ekyc %s] %s\n", levelName(level), line.c_str());
  }
}

}  // namespace ekyc_sdk::log
