/*
 * Keeps one process-wide log state (sink, minimum level, registered secrets) behind a single
 * mutex. write filters by level, redacts the text under the lock, copies the sink, and calls it
 * after releasing the lock. redact and excerpt use the same scrubbing, which replaces every whole
 * secret first and then masks a line tail that begins a secret.
 */
#include "common/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

namespace ekyc_sdk::log {
namespace {

struct State {
  std::mutex mutex;
  Sink sink;
  Level min = Level::Info;
  std::vector<std::string> secrets;
};

State& state() {
  // A function-local static is built on first use, so logging works even from other static
  // initialisers.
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

// The shortest beginning of a secret that is masked at the end of a line:
// shorter tails would mask ordinary words and tell nothing of the secret.
constexpr std::size_t kMinSecretPrefix = 4;

// Replaces a tail of out that is the beginning of secret.
void maskTrailingPrefix(std::string& out, const std::string& secret) {
  // Secrets of 4 characters or fewer are not tail-masked, and neither are lines shorter than 4
  // characters.
  if (secret.size() <= kMinSecretPrefix || out.size() < kMinSecretPrefix) return;
  // Only the last secret.size() − 1 characters can hold a partial secret, because whole ones were
  // replaced earlier. For example, with "token=abcd1" and secret "abcd1234", the search starts at
  // 4, finds "abcd1" at 6, matches 5 characters of the secret, and the line becomes "token=***".
  std::size_t at = out.size() - std::min(secret.size() - 1, out.size());
  for (;; ++at) {
    at = out.find(secret.front(), at);
    if (at == std::string::npos || out.size() - at < kMinSecretPrefix) return;
    if (out.compare(at, std::string::npos, secret, 0, out.size() - at) == 0) {
      out.replace(at, std::string::npos, "***");
      return;
    }
  }
}

std::string redactLocked(const State& s, std::string_view text) {
  std::string out(text);
  for (const auto& secret : s.secrets) {
    // The search resumes after the 3-character "***" just inserted, so text that follows a
    // replacement is still searched.
    for (size_t pos = out.find(secret); pos != std::string::npos; pos = out.find(secret, pos + 3))
      out.replace(pos, secret.size(), "***");
  }
  for (const auto& secret : s.secrets) maskTrailingPrefix(out, secret);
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
  if (value.empty()) return;
  std::lock_guard lock(state().mutex);
  // Duplicates are ignored, so each secret is scanned once per line however often it is
  // registered.
  for (const auto& s : state().secrets)
    if (s == value) return;
  state().secrets.emplace_back(value);
}

std::string redact(std::string_view text) {
  std::lock_guard lock(state().mutex);
  return redactLocked(state(), text);
}

std::string excerpt(std::string_view text, std::size_t maxBytes) {
  std::string out = redact(text);
  if (out.size() <= maxBytes) return out;
  std::size_t cut = maxBytes;
  // Never end inside a UTF-8 sequence: back up over continuation bytes.
  while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
  out.resize(cut);
  return out + "…";
}

void write(Level level, std::string_view text) {
  Sink sink;
  std::string line;
  {
    std::lock_guard lock(state().mutex);
    // Levels compare by their numeric order, Debug 0 through Error 3.
    if (level < state().min) return;
    line = redactLocked(state(), text);
    sink = state().sink;
  }
  if (sink) {
    // The sink runs outside the lock, so a sink that itself logs does not deadlock on the mutex.
    sink(level, line);
  } else {
    std::fprintf(stderr, "[ekyc %s] %s\n", levelName(level), line.c_str());
  }
}

}  // namespace ekyc_sdk::log
