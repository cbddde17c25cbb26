#pragma once
// One diagnostic log for the engine and the module.
//
// Lines go to a sink (stderr by default; the module and tests install their own).
// The default level is Info: Debug lines (request paths, masked answers) are
// written only when a developer asks for them.
// Secrets (session token, partner token, CSRF token) are registered with
// addSecret() as soon as they are known; every line is scrubbed of every
// registered secret before it reaches the sink, so no code path can leak one
// by logging a header, a configuration or an answer body.  A line that ends
// in the first characters of a secret (a text cut short) loses them too.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace ekyc_sdk::log {

enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3 };

using Sink = std::function<void(Level, std::string_view line)>;

// Replaces the sink; an empty function restores the default (stderr).
void setSink(Sink sink);
void setMinLevel(Level level);
Level minLevel();

// Registers a secret value (any non-empty one).  Thread-safe.
void addSecret(std::string_view value);
// Returns text with every registered secret replaced by "***", and a tail
// that is the beginning (4 characters or more) of a secret replaced too.
std::string redact(std::string_view text);
// text redacted, then cut to at most maxBytes (at a UTF-8 character
// boundary, "…" added when cut): what a long text may show in a line.
std::string excerpt(std::string_view text, std::size_t maxBytes);

void write(Level level, std::string_view text);

inline void debug(std::string_view t) { write(Level::Debug, t); }
inline void info(std::string_view t) { write(Level::Info, t); }
inline void warning(std::string_view t) { write(Level::Warning, t); }
inline void error(std::string_view t) { write(Level::Error, t); }

// Stream-style helper: EKYC_LOG(Info) << "x=" << x;
class Line {
public:
  explicit Line(Level level) : level_(level) {}
  ~Line() { write(level_, stream_.str()); }
  template <typename T> Line& operator<<(const T& v) { stream_ << v; return *this; }
private:
  Level level_;
  std::ostringstream stream_;
};

}  // namespace ekyc_sdk::log

#define EKYC_LOG(lvl) ::ekyc_sdk::log::Line(::ekyc_sdk::log::Level::lvl)
