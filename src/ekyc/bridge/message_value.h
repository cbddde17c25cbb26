#pragma once
// A value of the standard message types exchanged with the host app: null,
// bool, 32/64-bit integers, double, UTF-8 text, byte and number buffers, lists
// and maps (keys of any type, in insertion order).  Plain C++ so the codec can
// be built and fuzzed without Qt.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ekyc::bridge {

class Value;
using ValueList = std::vector<Value>;
using ValueMap = std::vector<std::pair<Value, Value>>;

class Value {
public:
  using Storage = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string,
                               std::vector<std::uint8_t>, std::vector<std::int32_t>, std::vector<std::int64_t>,
                               std::vector<float>, std::vector<double>, ValueList, ValueMap>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : data_(b) {}
  Value(std::int32_t i) : data_(i) {}
  Value(std::int64_t i) : data_(i) {}
  Value(double d) : data_(d) {}
  Value(const char* s) : data_(std::string(s)) {}
  Value(std::string s) : data_(std::move(s)) {}
  Value(std::string_view s) : data_(std::string(s)) {}
  Value(std::vector<std::uint8_t> b) : data_(std::move(b)) {}
  Value(std::vector<std::int32_t> b) : data_(std::move(b)) {}
  Value(std::vector<std::int64_t> b) : data_(std::move(b)) {}
  Value(std::vector<float> b) : data_(std::move(b)) {}
  Value(std::vector<double> b) : data_(std::move(b)) {}
  Value(ValueList l) : data_(std::move(l)) {}
  Value(ValueMap m) : data_(std::move(m)) {}

  // A map with text keys, in the given order.
  static Value map(std::initializer_list<std::pair<std::string, Value>> entries);

  bool isNull() const { return std::holds_alternative<std::monostate>(data_); }
  bool isBool() const { return std::holds_alternative<bool>(data_); }
  bool isString() const { return std::holds_alternative<std::string>(data_); }
  bool isInt() const { return std::holds_alternative<std::int32_t>(data_) || std::holds_alternative<std::int64_t>(data_); }
  bool isDouble() const { return std::holds_alternative<double>(data_); }
  bool isList() const { return std::holds_alternative<ValueList>(data_); }
  bool isMap() const { return std::holds_alternative<ValueMap>(data_); }

  // Typed access; nullptr when the value holds another type.
  template <typename T> const T* get() const { return std::get_if<T>(&data_); }
  const std::string* string() const { return get<std::string>(); }
  // The entry of a map under a text key; nullptr when absent or not a map.
  const Value* find(std::string_view key) const;

  const Storage& storage() const { return data_; }

  // Short readable form for logs and the demo (texts quoted, buffers summarised).
  std::string debugText() const;

  friend bool operator==(const Value& a, const Value& b);

private:
  Storage data_;
};

}  // namespace ekyc::bridge
