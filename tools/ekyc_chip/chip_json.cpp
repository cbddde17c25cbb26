/*
 * Turns the chip reader's results into the nlohmann JSON objects ekyc-chip prints: the DG1 MRZ
 * fields, the DG13 personal fields, the passive authentication result, the per-file read reports
 * and an error. Each function maps one result type to snake_case keys and keeps no state, so the
 * caller can build the objects in any order and place them under its own keys.
 */
#include "chip_json.h"

namespace ekyc::chip::tool {

using nlohmann::json;

// primaryIdentifier and secondaryIdentifier appear as surname and given_names, and the two
// optional data fields as optional_data and optional_data_2.
json mrzJson(const MrzData& m) {
  return json{{"format", m.format},
              {"document_code", m.documentCode},
              {"issuing_state", m.issuingState},
              {"document_number", m.documentNumber},
              {"optional_data", m.optionalData1},
              {"optional_data_2", m.optionalData2},
              {"date_of_birth", m.dateOfBirth},
              {"sex", m.sex},
              {"date_of_expiry", m.dateOfExpiry},
              {"nationality", m.nationality},
              {"surname", m.primaryIdentifier},
              {"given_names", m.secondaryIdentifier},
              {"check_digits_valid", m.checkDigitsValid}};
}

json personalJson(const PersonalData& p) {
  json other = json::array();
  // Each item not mapped to a named field keeps its index and its list of texts.
  for (const auto& item : p.otherItems) other.push_back({{"index", item.index}, {"texts", item.texts}});
  return json{{"id_number", p.idNumber},
              {"full_name", p.fullName},
              {"date_of_birth", p.dateOfBirth},
              {"sex", p.sex},
              {"nationality", p.nationality},
              {"ethnicity", p.ethnicity},
              {"religion", p.religion},
              {"place_of_origin", p.placeOfOrigin},
              {"place_of_residence", p.placeOfResidence},
              {"identifying_marks", p.identifyingMarks},
              {"date_of_issue", p.dateOfIssue},
              {"date_of_expiry", p.dateOfExpiry},
              {"father_name", p.fatherName},
              {"mother_name", p.motherName},
              {"spouse_name", p.spouseName},
              {"old_id_number", p.oldIdNumber},
              {"other_items", other}};
}

json passiveJson(const PassiveAuthResult& r) {
  json groups = json::object();
  json covered = json::array(), uncovered = json::array();
  // Every data group with a hash appears twice: under data_group_hashes with its match result, and
  // in the covered list; for example group 2 becomes "DG2".
  for (const auto& [dg, ok] : r.dataGroupHashes) {
    groups["DG" + std::to_string(dg)] = ok;
    covered.push_back("DG" + std::to_string(dg));
  }
  for (int dg : r.uncoveredDataGroups) uncovered.push_back("DG" + std::to_string(dg));
  json out{{"state", passiveAuthStateName(r.state)},
           {"signature_valid", r.signatureValid},
           {"chain_checked", r.chainChecked},
           {"chain_trusted", r.chainTrusted},
           {"hash_algorithm", r.hashAlgorithm},
           {"data_group_hashes", groups},
           {"covered_data_groups", covered},
           {"uncovered_data_groups", uncovered},
           {"signer", r.signerSubject},
           {"signer_issuer", r.signerIssuer}};
  // detail is added only when it has text.
  if (!r.detail.empty()) out["detail"] = r.detail;
  return out;
}

json filesJson(const std::vector<FileReport>& files) {
  json out = json::array();
  for (const auto& f : files) {
    json j{{"name", f.name},
           {"present", f.present},
           {"bytes", f.size},
           {"ms", double(f.elapsed.count()) / 1000.0},
           {"chunks", f.chunks},
           {"resumes", f.resumes}};
    if (!f.error.empty()) j["error"] = f.error;
    out.push_back(j);
  }
  return out;
}

json errorJson(const Error& e) {
  json out{{"kind", errorKindName(e.kind)}, {"message", e.message}};
  // The status word is printed, through swHex, only when it is non-zero.
  if (e.sw) out["status"] = swHex(e.sw);
  return out;
}

}  // namespace ekyc::chip::tool
