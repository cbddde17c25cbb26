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
// A province-tree answer of 63 provinces, 693 districts and 10,048 wards with
// Vietnamese names (diacritics included), branches in every third province,
// built from the item answers once and kept.
const Json& largeProvinceTree();
// The values "vip3" .. "vip15" of the search answer: lists of offered numbers
// of each length ending in suffix, within range ("7-9").
Values searchNumbers(const std::string& range, const std::string& suffix);
// The literal search answer ("lead/...") for an ending that has one of its
// own, whatever the range; "" for the others (numbers made by searchNumbers):
//   "79"   only the groups vip7 and vip9
//   "34"   a group 3 next to a group 4
//   "000"  fees "0", "0.0", "1500000", a text that is not a number, and a taken number
//   "999"  status FAIL
std::string searchAnswerFor(const std::string& suffix);
// A number someone else has chosen: its selection answers FAIL.
bool isTakenNumber(const std::string& accountNumber);

}  // namespace ekyc::standin
