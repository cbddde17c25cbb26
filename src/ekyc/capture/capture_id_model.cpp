/*
 * Reads and writes the upload answer through two text-field tables with statusCode between them,
 * so both directions use the same key order.
 */
#include "capture/capture_id_model.h"

namespace ekyc {

namespace {
// These keys are read and written before statusCode.
constexpr api::TextField<CaptureFrontIDModel> kLeadingTexts[] = {
    {"errorType", &CaptureFrontIDModel::errorType},
    {"errorDetail", &CaptureFrontIDModel::errorDetail},
};
constexpr api::TextField<CaptureFrontIDModel> kTrailingTexts[] = {
    {"statusMessage", &CaptureFrontIDModel::statusMessage},
    {"statusMessageKey", &CaptureFrontIDModel::statusMessageKey},
    {"cifNo", &CaptureFrontIDModel::cifNo},
};
}  // namespace

CaptureFrontIDModel CaptureFrontIDModel::fromJson(const api::Json& j) {
  const api::JsonReader r(j);
  CaptureFrontIDModel m;
  api::readTexts(r, m, kLeadingTexts);
  // A missing statusCode gives 0, which accepted() treats as accepted.
  m.statusCode = r.integer("statusCode", 0);
  api::readTexts(r, m, kTrailingTexts);
  return m;
}

api::Json CaptureFrontIDModel::toJson() const {
  api::Json j = api::Json::object();
  api::writeTexts(j, *this, kLeadingTexts);
  j["statusCode"] = statusCode;
  api::writeTexts(j, *this, kTrailingTexts);
  return j;
}

}  // namespace ekyc
