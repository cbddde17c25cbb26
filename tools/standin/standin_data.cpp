#include "standin_data.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace ekyc::standin {
namespace {

const char* const kNames[] = {"Nguyễn Văn An",  "Trần Thị Bích Ngọc", "Lê Hoàng Phúc",
                              "Phạm Thu Hương", "Đặng Quốc Bảo",      "Võ Thị Mỹ Duyên"};
const char* const kAddresses[] = {"25 Phố Huế, Phường Hàng Bài, Quận Hoàn Kiếm, Hà Nội",
                                  "148 Nguyễn Đình Chiểu, Phường 6, Quận 3, TP Hồ Chí Minh",
                                  "52 Bạch Đằng, Phường Hải Châu I, Quận Hải Châu, Đà Nẵng"};

std::size_t pick(const std::string& key, std::size_t n) { return std::hash<std::string>{}(key) % n; }

api::WardsInfos ward(const char* name, const char* code, const char* type = "Phường") {
  return {name, code, type, code};
}
api::BranchInfos branch(const char* name, const char* code, const char* address) {
  return {name, code, "BRANCH", address};
}

}  // namespace

std::string demoName(const std::string& pid) { return kNames[pick(pid, std::size(kNames))]; }
std::string demoAddress(const std::string& pid) { return kAddresses[pick(pid, std::size(kAddresses))]; }

std::vector<api::ProvinceInfos> demoProvinces(bool withBranchesOnly) {
  std::vector<api::ProvinceInfos> out;

  api::ProvinceInfos hn{"Hà Nội", "01", "Thành phố Trung ương", {}, {}};
  hn.districtsInfos.push_back({"Quận Ba Đình", "001", "Quận",
                               {ward("Phường Phúc Xá", "00001"), ward("Phường Trúc Bạch", "00004"),
                                ward("Phường Điện Biên", "00019")},
                               {branch("Chi nhánh Ba Đình", "HN001", "18 Điện Biên Phủ, Ba Đình, Hà Nội")}});
  hn.districtsInfos.push_back({"Quận Hoàn Kiếm", "002", "Quận",
                               {ward("Phường Hàng Bài", "00070"), ward("Phường Tràng Tiền", "00073"),
                                ward("Phường Lý Thái Tổ", "00064")},
                               {branch("Chi nhánh Hoàn Kiếm", "HN002", "25 Phố Huế, Hoàn Kiếm, Hà Nội")}});
  hn.districtsInfos.push_back({"Quận Cầu Giấy", "005", "Quận",
                               {ward("Phường Dịch Vọng", "00160"), ward("Phường Nghĩa Đô", "00157")},
                               {}});
  hn.branchInfos = {branch("Chi nhánh Ba Đình", "HN001", "18 Điện Biên Phủ, Ba Đình, Hà Nội"),
                    branch("Chi nhánh Hoàn Kiếm", "HN002", "25 Phố Huế, Hoàn Kiếm, Hà Nội")};
  out.push_back(hn);

  api::ProvinceInfos hcm{"Hồ Chí Minh", "79", "Thành phố Trung ương", {}, {}};
  hcm.districtsInfos.push_back({"Quận 1", "760", "Quận",
                                {ward("Phường Bến Nghé", "26740"), ward("Phường Đa Kao", "26734"),
                                 ward("Phường Nguyễn Thái Bình", "26758")},
                                {branch("Chi nhánh Sài Gòn", "HCM001", "39 Hàm Nghi, Quận 1, TP Hồ Chí Minh")}});
  hcm.districtsInfos.push_back({"Quận 3", "770", "Quận",
                                {ward("Phường Võ Thị Sáu", "27139"), ward("Phường 6", "27142")},
                                {branch("Chi nhánh Quận 3", "HCM003", "148 Nguyễn Đình Chiểu, Quận 3, TP Hồ Chí Minh")}});
  hcm.districtsInfos.push_back({"Thành phố Thủ Đức", "769", "Thành phố",
                                {ward("Phường Thảo Điền", "26794"), ward("Phường Linh Trung", "26818")},
                                {}});
  hcm.branchInfos = {branch("Chi nhánh Sài Gòn", "HCM001", "39 Hàm Nghi, Quận 1, TP Hồ Chí Minh"),
                     branch("Chi nhánh Quận 3", "HCM003", "148 Nguyễn Đình Chiểu, Quận 3, TP Hồ Chí Minh")};
  out.push_back(hcm);

  api::ProvinceInfos dn{"Đà Nẵng", "48", "Thành phố Trung ương", {}, {}};
  dn.districtsInfos.push_back({"Quận Hải Châu", "492", "Quận",
                               {ward("Phường Hải Châu I", "20227"), ward("Phường Thạch Thang", "20224")},
                               {branch("Chi nhánh Đà Nẵng", "DN001", "52 Bạch Đằng, Hải Châu, Đà Nẵng")}});
  dn.districtsInfos.push_back({"Quận Sơn Trà", "493", "Quận",
                               {ward("Phường An Hải Bắc", "20275"), ward("Phường Mân Thái", "20263")},
                               {}});
  dn.branchInfos = {branch("Chi nhánh Đà Nẵng", "DN001", "52 Bạch Đằng, Hải Châu, Đà Nẵng")};
  out.push_back(dn);

  if (!withBranchesOnly) {
    api::ProvinceInfos ct{"Cần Thơ", "92", "Thành phố Trung ương", {}, {}};
    ct.districtsInfos.push_back({"Quận Ninh Kiều", "916", "Quận",
                                 {ward("Phường Tân An", "31153"), ward("Phường Xuân Khánh", "31162")},
                                 {}});
    out.push_back(ct);
    api::ProvinceInfos lc{"Lào Cai", "10", "Tỉnh", {}, {}};
    lc.districtsInfos.push_back({"Thị xã Sa Pa", "082", "Thị xã",
                                 {ward("Phường Sa Pa", "02647"), ward("Xã Tả Van", "02680", "Xã")},
                                 {}});
    out.push_back(lc);
  }
  return out;
}

std::vector<api::EKycCard> demoCards() {
  api::EKycCard debit;
  debit.descriptionNew = {{{"Miễn phí phát hành thẻ", "Rút tiền miễn phí tại mọi ATM"}, "Ưu đãi"},
                          {{"Hoàn tiền 5% khi mua sắm trực tuyến"}, "Hoàn tiền"}};
  debit.cardType = "DEBIT_VISA";
  debit.title = "Thẻ ghi nợ quốc tế Visa";
  debit.urlImg = "https://static.example.com/cards/visa-debit.png";
  debit.description = api::Json::array({"Thanh toán toàn cầu", "Bảo mật chip EMV"});
  debit.gift = "Tặng 100.000 VND khi chi tiêu lần đầu";
  debit.linkGift = "https://static.example.com/cards/visa-debit-gift.html";

  api::EKycCard napas;
  napas.descriptionNew = {{{"Phí thường niên 0 đồng năm đầu"}, "Ưu đãi"}};
  napas.cardType = "DEBIT_NAPAS";
  napas.title = "Thẻ ghi nợ nội địa";
  napas.urlImg = "https://static.example.com/cards/napas.png";
  napas.description = api::Json::array({"Rút tiền tại hơn 20.000 ATM trong nước"});
  return {debit, napas};
}

std::string demoSalesAgent(const std::string& code) {
  if (code == "DAO001") return "Trần Thị Bích Ngọc";
  if (code == "DAO002") return "Lê Minh Quân";
  return "";
}

api::SearchSpecialAccountResponseModel::Data searchNumbers(const std::string& range, const std::string& suffix) {
  api::SearchSpecialAccountResponseModel::Data data;
  int lo = 3, hi = 6;
  if (std::sscanf(range.c_str(), "%d-%d", &lo, &hi) != 2) lo = hi = 0;
  lo = std::max(lo, 3);
  hi = std::min(hi, 15);
  const bool digits = !suffix.empty() && std::all_of(suffix.begin(), suffix.end(), [](unsigned char c) {
    return std::isdigit(c);
  });
  if (!digits) return data;
  std::size_t seed = std::hash<std::string>{}(range + suffix);
  for (int len = lo; len <= hi; ++len) {
    if (int(suffix.size()) > len) continue;
    const int count = int(suffix.size()) == len ? 1 : 3;
    for (int i = 0; i < count; ++i) {
      std::string number;
      for (int k = 0; k < len - int(suffix.size()); ++k) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        number += char('0' + (k == 0 ? 1 + (seed >> 33) % 9 : (seed >> 33) % 10));
      }
      number += suffix;
      // Shorter numbers are rarer and cost more.
      const long fee = 22'000'000L / (len - 1);
      api::DataItem item;
      item.account = number;
      item.onlineFeeAmount = std::to_string(fee);
      item.offlineFeeAmount = std::to_string(fee + fee / 5);
      item.feeCurrency = "VND";
      item.vatAmount = double(fee) * 0.1;
      item.vipCode = "VIP" + std::to_string(len);
      data.vip(len).push_back(item);
    }
  }
  return data;
}

api::LeadInfoResponseModel41::Data demoLead41(const std::string& pid) {
  api::LeadInfoResponseModel41::Data d;
  d.isEtb = "false";
  d.gender = "0";
  d.residentialAddress = "25 Phố Huế";
  d.residentialWard = "Phường Hàng Bài";
  d.residentialWardCode = "00070";
  d.residentialDistrict = "Quận Hoàn Kiếm";
  d.residentialDistrictCode = "002";
  d.residentialProvince = "Hà Nội";
  d.residentialProvinceCode = "01";
  d.isUseCurAddress = true;
  (void)pid;
  return d;
}

api::LeadInfoResponseModel::Data demoLead42(const std::string& pid, const std::string& phone,
                                            const std::string& accountNumber, const std::string& type) {
  api::LeadInfoResponseModel::Data d;
  d.type = type;
  d.phone = phone;
  d.email = "khachhang@example.com";
  d.residentialAddress = "25 Phố Huế";
  d.residentialWard = "Phường Hàng Bài";
  d.residentialWardCode = "00070";
  d.residentialDistrict = "Quận Hoàn Kiếm";
  d.residentialDistrictCode = "002";
  d.residentialProvince = "Hà Nội";
  d.residentialProvinceCode = "01";
  d.accountNumber = accountNumber.empty() ? phone : accountNumber;
  d.nameInCard = demoName(pid);
  d.onlineFeeAmount = "0";
  d.feeCurrency = "VND";
  d.isUseCurAddress = true;
  return d;
}

api::FinishResponseModel::Data demoFinish(const std::string& pid, const std::string& phone,
                                          const std::string& accountNumber) {
  api::FinishResponseModel::Data d;
  d.code = "00";
  d.message = "Mở tài khoản thành công";
  d.status = "SUCCESS";
  d.cif = "0012345678";
  d.accountNumber = accountNumber.empty() ? phone : accountNumber;
  d.debitCardNumber = "970400******1234";
  d.huxUserName = phone;
  d.huxReason = "";
  d.fee = "0";
  d.registerFATCAStatus = "SUCCESS";
  d.updateCifStatus = "SUCCESS";
  d.huxStatus = "SUCCESS";
  d.van = "";
  d.holdStatus = "NONE";
  d.timeOfHolding = "";
  d.accountNumberTransactionId = "TXN" + std::to_string(std::hash<std::string>{}(pid) % 1000000);
  d.sessionId = "SES" + std::to_string(std::hash<std::string>{}(phone) % 1000000);
  d.fullName = demoName(pid);
  d.cardName = "Thẻ ghi nợ quốc tế Visa";
  d.addressBranch = "Chi nhánh Hoàn Kiếm, 25 Phố Huế, Hoàn Kiếm, Hà Nội";
  d.addressReceiveCard = "25 Phố Huế, Phường Hàng Bài, Quận Hoàn Kiếm, Hà Nội";
  return d;
}

}  // namespace ekyc::standin
