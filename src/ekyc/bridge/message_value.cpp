/*
 * Gives the message Value its map builder, key lookup, equality and a JSON-like text for logs. A
 * map is an ordered list of key/value pairs, so lookup scans it in order. debugText writes the
 * value recursively through a visitor over its storage.
 */
#include "bridge/message_value.h"

#include <cstdio>
#include <sstream>

namespace ekyc::bridge {

Value Value::map(std::initializer_list<std::pair<std::string, Value>> entries) {
  ValueMap m;
  m.reserve(entries.size());
  // Keys become text Values. Entry order is kept and duplicate keys are not merged.
  for (const auto& [k, v] : entries) m.emplace_back(Value(k), v);
  return Value(std::move(m));
}

// A linear scan: a non-map value gives nullptr, keys that are not texts are skipped, and with
// duplicate keys the first match wins.
const Value* Value::find(std::string_view key) const {
  const auto* m = get<ValueMap>();
  if (!m) return nullptr;
  for (const auto& [k, v] : *m)
    if (const auto* s = k.string(); s && *s == key) return &v;
  return nullptr;
}

// Compares the stored alternative and its content, so an int32 5 and an int64 5 are not equal.
bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

namespace {

void quote(std::ostringstream& out, const std::string& s) {
  out << '"';
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out << '\\' << c;
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out << buf;
    } else {
      out << c;
    }
  }
  out << '"';
}

void write(std::ostringstream& out, const Value& v) {
  std::visit(
      [&out](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          out << "null";
        } else if constexpr (std::is_same_v<T, bool>) {
          out << (x ? "true" : "false");
        } else if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t>) {
          out << x;
        } else if constexpr (std::is_same_v<T, double>) {
          // Doubles use the stream's default precision of six significant digits, so 0.1234567
          // prints as 0.123457.
          out << x;
        } else if constexpr (std::is_same_v<T, std::string>) {
          quote(out, x);
        } else if constexpr (std::is_same_v<T, ValueList>) {
          out << '[';
          for (size_t i = 0; i < x.size(); ++i) {
            if (i) out << ", ";
            write(out, x[i]);
          }
          out << ']';
        } else if constexpr (std::is_same_v<T, ValueMap>) {
          out << '{';
          for (size_t i = 0; i < x.size(); ++i) {
            if (i) out << ", ";
            write(out, x[i].first);
            out << ": ";
            write(out, x[i].second);
          }
          out << '}';
        } else {
          // Any remaining alternative is shown only by its size, never by its bytes.
          out << "<buffer of " << x.size() << '>';
        }
      },
      v.storage());
}

}  // namespace

std::string Value::debugText() const {
  std::ostringstream out;
  write(out, *this);
  return out.str();
}

}  // namespace ekyc::bridge
