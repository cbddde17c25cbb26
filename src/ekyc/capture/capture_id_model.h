#pragma once
// Summary of the partner service's answer to an ID-card upload: six keys,
// each absent or null key read as its default ("" or 0).  Written back to
// JSON with the same six keys in the same order.
#include <cstdint>
#include <string>

#include "api/models/json_reader.h"

namespace ekyc {

struct CaptureFrontIDModel {
  std::string errorType;
  std::string errorDetail;
  std::int64_t statusCode = 0;
  std::string statusMessage;
  std::string statusMessageKey;
  std::string cifNo;

  // Throws api::ReadError when a key holds a value of another type (a text
  // where a number belongs, a number where a text belongs).
  static CaptureFrontIDModel fromJson(const api::Json& j);
  api::Json toJson() const;
  // The service accepted the image.
  bool accepted() const { return statusCode == 0; }
};

// The back side's answer has the same form.
using CaptureBackIDModel = CaptureFrontIDModel;

}  // namespace ekyc
