#pragma once
// Tolerant reading and compact writing of the lead service's JSON records.
//
// Reading rules shared by every record:
//   text()          absent or null gives "", any other non-string is unreadable
//   requiredText()  must be present and a string
//   checkText() ... the key must have the type or be absent/null; the value is dropped
//   integer()       a JSON integer only (1.0 is unreadable)
//   real()          a JSON number written with a fraction or exponent only (0 is unreadable)
//   list<T>()       array of objects read as T; absent or null gives the empty list
//   object()        absent or null gives an empty object
// Every violation throws ReadError; the caller turns it into a failed call.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace ekyc::api {

using Json = nlohmann::ordered_json;

struct ReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class JsonReader {
public:
  // Throws ReadError unless value is a JSON object.
  explicit JsonReader(const Json& value);

  bool has(const char* key) const;  // present and not null

  std::string text(const char* key) const;
  std::string textOr(const char* key, std::string fallback) const;
  std::string requiredText(const char* key) const;
  std::int64_t integer(const char* key, std::int64_t fallback = 0) const;
  double real(const char* key, double fallback = 0.0) const;
  bool truth(const char* key, bool fallback) const;
  std::optional<bool> optionalTruth(const char* key) const;
  std::vector<std::string> textList(const char* key) const;
  // A JSON array kept as it is (absent or null gives an empty array).
  Json array(const char* key) const;

  void checkText(const char* key) const { (void)text(key); }
  void checkInteger(const char* key) const { (void)integer(key); }
  void checkTruth(const char* key) const { (void)optionalTruth(key); }
  template <typename... Keys>
  void checkTexts(Keys... keys) const { (checkText(keys), ...); }

  // Absent or null gives a reader over an empty object.
  JsonReader object(const char* key) const;
  JsonReader requiredObject(const char* key) const;

  template <typename T>
  std::vector<T> list(const char* key) const {
    std::vector<T> out;
    const Json* v = find(key);
    if (!v) return out;
    if (!v->is_array()) fail(key, "a list");
    out.reserve(v->size());
    for (const auto& item : *v) out.push_back(T::fromJson(item));
    return out;
  }

  const Json& json() const { return *value_; }

private:
  const Json* find(const char* key) const;
  [[noreturn]] static void fail(const char* key, const char* expected);
  const Json* value_;
};

// Parses bytes as a JSON object.  Invalid UTF-8, trailing garbage, nesting
// deeper than maxJsonDepth, or a non-object top level throw ReadError.
inline constexpr int maxJsonDepth = 256;
Json parseObject(std::string_view bytes);

// True when no array or object in bytes lies deeper than maxDepth levels (the
// outermost value is level 1).  One pass over the bytes, no allocation, so it
// can refuse a deep text before a parser builds anything from it.  Says
// nothing about whether the text is valid JSON.
bool jsonDepthWithin(std::string_view bytes, int maxDepth);

// Reads a whole answer into a record; any reading failure throws ReadError.
template <typename T>
T readRecord(std::string_view bytes) {
  return T::fromJson(parseObject(bytes));
}

// A text key and the record member that holds it; records with many texts
// read and write them from one table so order and names cannot drift apart.
template <typename R>
struct TextField {
  const char* key;
  std::string R::*member;
};

template <typename R, std::size_t N>
void readTexts(const JsonReader& r, R& rec, const TextField<R> (&fields)[N]) {
  for (const auto& f : fields) rec.*(f.member) = r.text(f.key);
}

template <typename R, std::size_t N>
void writeTexts(Json& j, const R& rec, const TextField<R> (&fields)[N]) {
  for (const auto& f : fields) j[f.key] = rec.*(f.member);
}

// Compact JSON, keys in insertion order, non-ASCII written as UTF-8.  Invalid
// UTF-8 in a text is replaced rather than thrown.
std::string dumpCompact(const Json& value);

}  // namespace ekyc::api
