#pragma once
// Demo data of the stand-in that its literal answers do not hold themselves:
// Vietnamese names and addresses picked by ID number, sales agents, and the
// special-number search.
#include <string>

#include "standin_answers.h"

namespace ekyc::standin {

std::string demoName(const std::string& pid);
std::string demoAddress(const std::string& pid);
std::string demoSalesAgent(const std::string& code);  // "" when unknown
// The values "vip3" .. "vip15" of the search answer: lists of offered numbers
// of each length ending in suffix, within range ("7-9").
Values searchNumbers(const std::string& range, const std::string& suffix);

}  // namespace ekyc::standin
