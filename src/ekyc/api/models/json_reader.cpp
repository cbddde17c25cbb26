/*
 * Implements the typed accessors of JsonReader over a borrowed JSON object, plus the parse and
 * dump helpers around them. Each accessor goes through find, which treats an absent key and a null
 * value alike, then checks the type and throws ReadError through fail on a mismatch. A record
 * reader therefore gets a value of the expected type, its fallback, or an exception. parseObject
 * runs the cheap depth scan first, then the parser, then insists on an object at the top level.
 */
#include "api/models/json_reader.h"

namespace ekyc::api {

// Only a pointer is kept, so the Json passed here must outlive this reader and every reader that
// object() or requiredObject() makes from it.
JsonReader::JsonReader(const Json& value) : value_(&value) {
  if (!value.is_object()) throw ReadError("expected a JSON object");
}

const Json* JsonReader::find(const char* key) const {
  auto it = value_->find(key);
  // A null value counts as absent, so each accessor returns its fallback, or reports "missing",
  // for both.
  if (it == value_->end() || it->is_null()) return nullptr;
  return &*it;
}

void JsonReader::fail(const char* key, const char* expected) {
  throw ReadError(std::string("\"") + key + "\" is not " + expected);
}

bool JsonReader::has(const char* key) const { return find(key) != nullptr; }

std::string JsonReader::text(const char* key) const { return textOr(key, std::string()); }

std::string JsonReader::textOr(const char* key, std::string fallback) const {
  const Json* v = find(key);
  if (!v) return fallback;
  if (!v->is_string()) fail(key, "a text");
  return v->get<std::string>();
}

std::string JsonReader::requiredText(const char* key) const {
  const Json* v = find(key);
  if (!v) throw ReadError(std::string("\"") + key + "\" is missing");
  if (!v->is_string()) fail(key, "a text");
  return v->get<std::string>();
}

std::int64_t JsonReader::integer(const char* key, std::int64_t fallback) const {
  const Json* v = find(key);
  if (!v) return fallback;
  // The parser keeps non-negative integers as unsigned; 9223372036854775808 (2^63) exceeds
  // INT64_MAX and is refused here rather than wrapping to a negative number.
  if (v->is_number_unsigned()) {
    auto u = v->get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT64_MAX)) fail(key, "an integer in range");
    return static_cast<std::int64_t>(u);
  }
  // Unsigned values have already returned above, so what reaches this check is a negative integer
  // or a non-integer; 1.0 fails here.
  if (!v->is_number_integer()) fail(key, "an integer");
  return v->get<std::int64_t>();
}

double JsonReader::real(const char* key, double fallback) const {
  const Json* v = find(key);
  if (!v) return fallback;
  // Integers are not floats to the parser, so 0 or 5 written without a fraction or exponent is
  // refused.
  if (!v->is_number_float()) fail(key, "a real number");
  return v->get<double>();
}

bool JsonReader::truth(const char* key, bool fallback) const {
  return optionalTruth(key).value_or(fallback);
}

std::optional<bool> JsonReader::optionalTruth(const char* key) const {
  const Json* v = find(key);
  if (!v) return std::nullopt;
  if (!v->is_boolean()) fail(key, "a truth value");
  return v->get<bool>();
}

std::vector<std::string> JsonReader::textList(const char* key) const {
  std::vector<std::string> out;
  const Json* v = find(key);
  if (!v) return out;
  if (!v->is_array()) fail(key, "a list");
  // A single non-string item fails the whole list; the items already read are discarded with the
  // throw.
  for (const auto& item : *v) {
    if (!item.is_string()) fail(key, "a list of texts");
    out.push_back(item.get<std::string>());
  }
  return out;
}

Json JsonReader::array(const char* key) const {
  const Json* v = find(key);
  if (!v) return Json::array();
  if (!v->is_array()) fail(key, "a list");
  // The array is returned by value, so it stays usable after the reader and its source are gone.
  return *v;
}

JsonReader JsonReader::object(const char* key) const {
  // This is static so that the pointer held by the returned reader stays valid after this call
  // returns.
  static const Json empty = Json::object();
  const Json* v = find(key);
  if (!v) return JsonReader(empty);
  if (!v->is_object()) fail(key, "an object");
  return JsonReader(*v);
}

JsonReader JsonReader::requiredObject(const char* key) const {
  const Json* v = find(key);
  if (!v) throw ReadError(std::string("\"") + key + "\" is missing");
  if (!v->is_object()) fail(key, "an object");
  return JsonReader(*v);
}

// Brackets inside strings are not counted: for {"a":"[[["} with maxDepth 1, only the brace counts
// (depth 1), so the result is true.
bool jsonDepthWithin(std::string_view bytes, int maxDepth) {
  int depth = 0;
  bool inString = false;
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p != end) {
    const char c = *p++;
    if (inString) {
      if (c == '\\') {
        // The byte after a backslash is skipped, so a quote written as \" does not end the string.
        if (p != end) ++p;  // the escaped character never ends the string
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"': inString = true; break;
      case '[':
      case '{':
        if (++depth > maxDepth) return false;
        break;
      case ']':
      case '}':
        // Unmatched closers stop at zero, so leading "]]]" cannot buy extra depth for the openers
        // that follow.
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return true;
}

Json parseObject(std::string_view bytes) {
  // Depth is checked before parsing: deep input is refused before it can cost
  // memory or exhaust the stack of later recursive code (printing, copying).
  if (!jsonDepthWithin(bytes, maxJsonDepth)) throw ReadError("JSON nested too deeply");
  Json value;
  try {
    value = Json::parse(bytes.begin(), bytes.end());
  } catch (const Json::exception& e) {
    // The parser's message ends with an excerpt of the text it last read,
    // which may be part of a token or of personal data: it is left out.
    std::string reason = e.what();
    // The cut keeps the parser's reason, for example the position of the fault, while dropping the
    // excerpt.
    if (const auto cut = reason.find("; last read:"); cut != std::string::npos) reason.resize(cut);
    throw ReadError("not JSON: " + reason);
  }
  if (!value.is_object()) throw ReadError("answer is not a JSON object");
  return value;
}

std::string dumpCompact(const Json& value) {
  // An indent of -1 gives compact output. Passing false keeps non-ASCII as UTF-8, and replace
  // swaps invalid UTF-8 for U+FFFD instead of throwing.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace ekyc::api
