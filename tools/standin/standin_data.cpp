/*
 * Produces the demo values that fill the literal answers: a name and an address chosen by hashing
 * the ID number, names for two sales agent codes, a generated province tree and generated
 * special-number search results. The tree is built on the first call by nesting filled ward,
 * branch and district item answers into province items and then an envelope answer. searchNumbers
 * fills number search items into thirteen lists keyed vip3 to vip15.
 */
#include "standin_data.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>

namespace ekyc::standin {
namespace {

const char* const kNames[] = {"Nguyễn Văn An",  "Trần Thị Bích Ngọc", "Lê Hoàng Phúc",
                              "Phạm Thu Hương", "Đặng Quốc Bảo",      "Võ Thị Mỹ Duyên"};
const char* const kAddresses[] = {"25 Phố Huế, Phường Hàng Bài, Quận Hoàn Kiếm, Hà Nội",
                                  "148 Nguyễn Đình Chiểu, Phường 6, Quận 3, TP Hồ Chí Minh",
                                  "52 Bạch Đằng, Phường Hải Châu I, Quận Hải Châu, Đà Nẵng"};

// std::hash is not fixed by the language, so an ID maps to the same entry within one build but may
// map to another one under a different standard library.
std::size_t pick(const std::string& key, std::size_t n) { return std::hash<std::string>{}(key) % n; }

}  // namespace

std::string demoName(const std::string& pid) { return kNames[pick(pid, std::size(kNames))]; }
std::string demoAddress(const std::string& pid) { return kAddresses[pick(pid, std::size(kAddresses))]; }

// Only these two codes are known; any other code, an empty one included, gives an empty name.
std::string demoSalesAgent(const std::string& code) {
  if (code == "DAO001") return "Trần Thị Bích Ngọc";
  if (code == "DAO002") return "Lê Minh Quân";
  return "";
}

const Json& largeProvinceTree() {
  // A function-local static: the first caller builds the tree and every later caller gets the same
  // object by reference.
  static const Json tree = [] {
    // Syllables of place names; pairs of them name the places.
    static const char* const kSyllables[] = {
        "An",   "Bình", "Châu",   "Đông",  "Giang", "Hải",  "Hòa",  "Hưng", "Khánh", "Lâm",  "Long",
        "Minh", "Nam",  "Ninh",   "Phú",   "Phước", "Quảng", "Sơn", "Tân",  "Thạnh", "Thuận", "Trà",
        "Vĩnh", "Xuân", "Yên",    "Đức",   "Nghĩa", "Mỹ",   "Lộc",  "Thịnh", "Điền", "Ước"};
    constexpr int kCount = int(std::size(kSyllables));
    // Two syllables by index: the first is n mod 32 and the second is (n / 32 + 7n + 3) mod 32, so
    // place(0) joins syllables 0 and 3. Names can repeat; codes do not.
    auto place = [&](int n) { return std::string(kSyllables[n % kCount]) + " " + kSyllables[(n / kCount + n * 7 + 3) % kCount]; };
    char code[16];
    Json provinces = Json::array();
    int districtNo = 0, wardNo = 0;
    // 63 provinces of 11 districts give 693 districts. Even-numbered districts get 14 wards and
    // odd-numbered ones get 15, so 347 × 14 + 346 × 15 = 10,048 wards.
    for (int p = 0; p < 63; ++p) {
      Json districts = Json::array();
      Json provinceBranches = Json::array();
      for (int d = 0; d < 11; ++d, ++districtNo) {
        Json wards = Json::array();
        const int wardCount = 14 + (districtNo % 2);
        for (int w = 0; w < wardCount; ++w, ++wardNo) {
          // Ward codes count across the whole tree from 00001, district codes from 001 and
          // province codes from 01, so each code is unique.
          std::snprintf(code, sizeof code, "%05d", wardNo + 1);
          wards.push_back(literalAnswer("lead/ward_item", {{"wardName", (w % 3 == 0 ? "Xã " : "Phường ") + place(wardNo * 5 + 1)},
                                                            {"wardCode", code},
                                                            {"wardType", w % 3 == 0 ? "Xã" : "Phường"}}));
        }
        Json branches = Json::array();
        std::snprintf(code, sizeof code, "%03d", districtNo + 1);
        const std::string districtCode = code;
        const std::string districtName = (d % 4 == 0 ? "Huyện " : "Quận ") + place(districtNo * 3 + 2);
        // Only provinces 0, 3, 6 and so on, and only their first two districts, get a branch, 42
        // in all. Each branch is listed both under its district and under its province.
        if (p % 3 == 0 && d < 2) {
          Json b = literalAnswer("lead/branch_item", {{"branchName", "Chi nhánh " + place(districtNo * 3 + 2)},
                                                      {"branchCode", "CN" + districtCode},
                                                      {"branchAddress", std::to_string(d + 1) + " Đường " + place(p) + ", " + districtName}});
          branches.push_back(b);
          provinceBranches.push_back(b);
        }
        districts.push_back(literalAnswer("lead/district_item", {{"districtName", districtName},
                                                                 {"districtCode", districtCode},
                                                                 {"districtType", d % 4 == 0 ? "Huyện" : "Quận"},
                                                                 {"wardsInfos", std::move(wards)},
                                                                 {"branchInfos", std::move(branches)}}));
      }
      std::snprintf(code, sizeof code, "%02d", p + 1);
      provinces.push_back(literalAnswer("lead/province_item", {{"provinceName", "Tỉnh " + place(p)},
                                                               {"provinceCode", code},
                                                               {"provinceType", "Tỉnh"},
                                                               {"districtsInfos", std::move(districts)},
                                                               {"branchInfos", std::move(provinceBranches)}}));
    }
    return literalAnswer("lead/provinces_envelope", {{"provinceInfos", std::move(provinces)}});
  }();
  return tree;
}

Values searchNumbers(const std::string& range, const std::string& suffix) {
  Values lists;
  for (int len = 3; len <= 15; ++len) lists.emplace_back("vip" + std::to_string(len), Json::array());
  int lo = 3, hi = 6;
  // Both bounds must parse; otherwise both become 0, the clamp leaves lo at 3 above hi at 0, and
  // every list stays empty. A range of "1-20" is clamped to 3 to 15.
  if (std::sscanf(range.c_str(), "%d-%d", &lo, &hi) != 2) lo = hi = 0;
  lo = std::max(lo, 3);
  hi = std::min(hi, 15);
  // An empty suffix, or one with any non-digit, also returns thirteen empty lists.
  const bool digits = !suffix.empty() && std::all_of(suffix.begin(), suffix.end(), [](unsigned char c) {
    return std::isdigit(c);
  });
  if (!digits) return lists;
  // Seeded from the range and the suffix, so the same search returns the same numbers each time
  // within one build.
  std::size_t seed = std::hash<std::string>{}(range + suffix);
  for (int len = lo; len <= hi; ++len) {
    if (int(suffix.size()) > len) continue;
    // A suffix as long as the number yields only the suffix itself, once. A shorter suffix yields
    // three numbers with generated leading digits.
    const int count = int(suffix.size()) == len ? 1 : 3;
    for (int i = 0; i < count; ++i) {
      std::string number;
      for (int k = 0; k < len - int(suffix.size()); ++k) {
        // A 64-bit linear congruential step. Its high bits give the digit, and the first digit is
        // kept between 1 and 9 so the number has no leading zero.
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        number += char('0' + (k == 0 ? 1 + (seed >> 33) % 9 : (seed >> 33) % 10));
      }
      number += suffix;
      // Shorter numbers are rarer and cost more.
      const long fee = 22'000'000L / (len - 1);
      lists[std::size_t(len - 3)].second.push_back(literalAnswer(
          "lead/number_search_item",
          {{"account", number},
           {"onlineFeeAmount", std::to_string(fee)},
           {"offlineFeeAmount", std::to_string(fee + fee / 5)},
           {"vatAmount", double(fee) * 0.1},
           {"vipCode", "VIP" + std::to_string(len)}}));
    }
  }
  return lists;
}

std::string searchAnswerFor(const std::string& suffix) {
  if (suffix == "79") return "lead/search_vip7_vip9";
  if (suffix == "34") return "lead/search_vip3_vip4";
  if (suffix == "000") return "lead/search_fees";
  if (suffix == "999") return "lead/search_refused";
  return "";
}

bool isTakenNumber(const std::string& accountNumber) { return accountNumber == "886000"; }

}  // namespace ekyc::standin
