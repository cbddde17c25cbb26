#pragma once
// Demo data of the stand-in: Vietnamese names, a small province tree with
// districts, wards and branches, card products, sales agents, number search.
#include <string>
#include <vector>

#include "api/models/response/step_four_response_models.h"
#include "api/models/response/step_two_response_models.h"

namespace ekyc::standin {

std::string demoName(const std::string& pid);
std::string demoAddress(const std::string& pid);
std::vector<api::ProvinceInfos> demoProvinces(bool withBranchesOnly);
std::vector<api::EKycCard> demoCards();
std::string demoSalesAgent(const std::string& code);  // "" when unknown
api::SearchSpecialAccountResponseModel::Data searchNumbers(const std::string& range, const std::string& suffix);
api::LeadInfoResponseModel41::Data demoLead41(const std::string& pid);
api::LeadInfoResponseModel::Data demoLead42(const std::string& pid, const std::string& phone,
                                            const std::string& accountNumber, const std::string& type);
api::FinishResponseModel::Data demoFinish(const std::string& pid, const std::string& phone,
                                          const std::string& accountNumber);

}  // namespace ekyc::standin
