#pragma once
// The stand-in's answers are literal JSON files (answers/lead/*.json,
// answers/partner/*.json, compiled in as resources), so every wire key is
// written out as the service sends it and never produced by the module's own
// record types.  A string value written exactly "${name}" is a placeholder:
// it is replaced by the value given for name (any JSON value).  A missing or
// unused value, or an unknown file, throws std::logic_error.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace ekyc::standin {

using Json = nlohmann::ordered_json;
using Values = std::vector<std::pair<std::string, Json>>;

// name is the file's path below answers/ without ".json", e.g. "lead/finish".
Json literalAnswer(const std::string& name, const Values& values = {});

// Every answer file, by the same names.
std::vector<std::string> literalAnswerNames();

// The file's text as it stands, placeholders included.
std::string literalAnswerText(const std::string& name);

}  // namespace ekyc::standin
