#pragma once
// The JSON the ekyc-chip tool prints for one read.
#include <nlohmann/json.hpp>

#include "ekyc_chip/chip_reader.h"
#include "ekyc_chip/passive_auth.h"

namespace ekyc::chip::tool {

nlohmann::json mrzJson(const MrzData& m);
nlohmann::json personalJson(const PersonalData& p);
nlohmann::json passiveJson(const PassiveAuthResult& r);
nlohmann::json filesJson(const std::vector<FileReport>& files);
nlohmann::json errorJson(const Error& e);

}  // namespace ekyc::chip::tool
