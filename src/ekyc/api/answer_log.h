#pragma once
// What the diagnostic log may show of a service answer: personal values
// (ID numbers, names, phone numbers, e-mail and postal addresses, dates of
// birth and of the ID card, account, card and CIF numbers, OTP session
// handles, tokens) are masked, registered secrets redacted, and the text is
// cut to a bounded length after all that.  Only ever written at Debug.
#include <cstddef>
#include <string>
#include <string_view>

#include "api/models/json_reader.h"

namespace ekyc::api {

// True for the keys whose values are personal data.
bool isPersonalKey(std::string_view key);

// The answer as compact JSON with every personal value replaced by "***"
// (empty texts stay empty), then redacted and cut to maxBytes.
std::string answerForLog(const Json& answer, std::size_t maxBytes = 4096);

}  // namespace ekyc::api
