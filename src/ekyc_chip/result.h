#pragma once
// Error and result types of the chip reader: every failure names its kind, so
// callers (the CLI, a screen) can tell a wrong MRZ from a card moved away.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace ekyc::chip {

enum class ErrorKind {
  InvalidMrz,          // the MRZ key is malformed or a check digit is wrong
  AccessDenied,        // BAC refused: the MRZ key does not match the chip
  TagLost,             // the card left the field
  Timeout,             // the link did not answer in time
  ReaderGone,          // the reader was unplugged
  NoReader,            // no reader attached (or the named one is absent)
  NoCard,              // no card presented before the wait ended
  ServiceUnavailable,  // the smart-card service is not running
  SessionEnded,        // secure messaging ended by the chip (bare status, 6987/6988)
  BadMac,              // a response MAC did not verify
  FileNotFound,        // SELECT of a file refused
  BadResponse,         // an answer that does not follow the protocol
  BadData,             // file contents that do not parse
  TrustStore,          // the trust store folder or a file in it is unusable
  Unsupported,
};

const char* errorKindName(ErrorKind kind);

struct Error {
  ErrorKind kind;
  std::string message;  // never carries chip contents, MRZ or keys
  uint16_t sw = 0;      // the chip's status word, when it gave one
};

template <typename T>
class [[nodiscard]] Result {
public:
  Result(T value) : v_(std::move(value)) {}
  Result(Error error) : v_(std::move(error)) {}
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &std::get<0>(v_); }
  const T* operator->() const { return &std::get<0>(v_); }
  T& operator*() { return value(); }
  const Error& error() const { return std::get<1>(v_); }

private:
  std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), ok_(false) {}
  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const Error& error() const { return error_; }

private:
  Error error_{ErrorKind::BadResponse, {}};
  bool ok_ = true;
};

using Status = Result<void>;

}  // namespace ekyc::chip
