#pragma once
// The one result type of the module: a value, or an error with its kind and a
// text that says what went wrong.  Functions that can fail return Result<T>
// (Result<> when there is no value); asynchronous calls hand one to their
// callback.  No Qt here, so every layer can use it.
//
//   Result<Settings> r = Settings::fromJson(text);
//   if (!r) log(r.errorText());
//   use(*r);
#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace ekyc {

enum class ErrorKind {
  Invalid,     // input refused: not JSON, a key of the wrong type, a value out of range
  Network,     // no (complete) answer: connection, TLS, dropped or truncated exchange
  Refused,     // refused by the client: unsafe URL or redirect, oversized answer
  Unreadable,  // an answer or a file that does not read as the expected record
  HttpStatus,  // an HTTP status other than the one expected
  File,        // a file that could not be read or written
};

struct Error {
  ErrorKind kind = ErrorKind::Invalid;
  std::string message;
};

template <typename T = void>
class [[nodiscard]] Result {
public:
  // Implicit from a value or an error, so a function can `return value;` or `return Error{...};`.
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

  static Result success(T value) { return Result(std::move(value)); }
  static Result failure(Error error) { return Result(std::move(error)); }
  static Result failure(ErrorKind kind, std::string message) { return Result(Error{kind, std::move(message)}); }

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  const T& value() const& {
    assert(ok());
    return std::get<0>(v_);
  }
  T& value() & {
    assert(ok());
    return std::get<0>(v_);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(v_));
  }
  const T& operator*() const& { return value(); }
  T& operator*() & { return value(); }
  const T* operator->() const { return &value(); }
  T* operator->() { return &value(); }

  const Error& error() const {
    assert(!ok());
    return std::get<1>(v_);
  }
  const std::string& errorText() const { return error().message; }

private:
  std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), ok_(false) {}

  static Result success() { return Result(); }
  static Result failure(Error error) { return Result(std::move(error)); }
  static Result failure(ErrorKind kind, std::string message) { return Result(Error{kind, std::move(message)}); }

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const Error& error() const {
    assert(!ok_);
    return error_;
  }
  const std::string& errorText() const { return error().message; }

private:
  Error error_;
  bool ok_ = true;
};

// Shorthand for the common case of a refused input.
inline Error invalid(std::string message) { return Error{ErrorKind::Invalid, std::move(message)}; }

}  // namespace ekyc
