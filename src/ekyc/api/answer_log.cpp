/*
 * Masks personal values in a copy of a service answer before it is logged. maskPersonal walks
 * objects and arrays, and under any key that isPersonalKey accepts, maskAll replaces every scalar
 * below it with "***". A key counts as personal when it equals one of the listed names exactly, or
 * when it contains one of the listed parts in any letter case. answerForLog works on a copy, so
 * the caller's answer is never changed, and hands the compact dump to the log excerpt.
 */
#include "api/answer_log.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "common/log.h"

namespace ekyc::api {
namespace {

// Keys that hold personal data wherever they appear.
constexpr std::array<std::string_view, 30> kPersonalKeys = {
    "pid",          "legalId",        "name",         "fullName",      "t24FullName",   "nameInCard",
    "huxUserName",  "userNameRegisterIxo", "dob",     "doe",           "cif",           "cifNo",
    "companyCif",   "account",        "accountNumber", "debitCardNumber", "van",         "jwt",
    "sessionToConfirmed", "sessionId", "croppedImage", "home",         "issueDate",     "issueLoc",
    "issuePlace",   "pidIssueDate",   "pidIssueLoc",  "faceId",        "introducer",    "daoSale",
};

// Parts of keys that name contact details and the parts of a person's address.
constexpr std::array<std::string_view, 6> kPersonalKeyParts = {
    "phone", "address", "email", "residential", "current", "receiveathome",
};

// Only the key's characters are folded to lower case, so each part must be written in lower case.
// For example, "homePhoneNumber" contains "phone" and "receiveAtHome" contains "receiveathome".
bool containsFolded(std::string_view key, std::string_view part) {
  auto it = std::search(key.begin(), key.end(), part.begin(), part.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
  return it != key.end();
}

// Null and the empty text are kept, so the log still shows that a personal field was absent or
// blank. Numbers, booleans and non-empty texts become "***", and nested objects and arrays keep
// their keys and shape.
void maskAll(Json& node) {
  if (node.is_structured()) {
    for (auto& child : node) maskAll(child);
  } else if (!node.is_null() && !(node.is_string() && node.get_ref<const std::string&>().empty())) {
    node = "***";
  }
}

// Once a key is personal, its whole value is masked and not searched further. Keys are tested at
// every depth, including in objects inside arrays.
void maskPersonal(Json& node) {
  if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      if (isPersonalKey(it.key())) {
        maskAll(it.value());
      } else {
        maskPersonal(it.value());
      }
    }
  } else if (node.is_array()) {
    for (auto& child : node) maskPersonal(child);
  }
}

}  // namespace

// The full names match exactly and are case-sensitive, so "Name" is not personal. "userEmail" is
// personal through the "email" part.
bool isPersonalKey(std::string_view key) {
  if (std::find(kPersonalKeys.begin(), kPersonalKeys.end(), key) != kPersonalKeys.end()) return true;
  return std::any_of(kPersonalKeyParts.begin(), kPersonalKeyParts.end(),
                     [key](std::string_view part) { return containsFolded(key, part); });
}

// The answer is copied so that masking never alters the parsed body the caller goes on to read.
std::string answerForLog(const Json& answer, std::size_t maxBytes) {
  Json copy = answer;
  maskPersonal(copy);
  return ekyc_sdk::log::excerpt(dumpCompact(copy), maxBytes);
}

}  // namespace ekyc::api
