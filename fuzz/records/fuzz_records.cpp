// Feeds arbitrary bytes to every answer record of the service clients, the
// way a call reads an answer: the depth check, one parse, the envelope, the
// record.  Each either reads or refuses with ReadError; anything else (a
// crash, another exception, a sanitizer report) is a fault.  What reads must
// also give a log view, and the final answer must give its text form.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "api/answer_log.h"
#include "api/models/json_reader.h"
#include "api/models/response/capture_response_models.h"
#include "api/models/response/step_four_response_models.h"
#include "api/models/response/step_one_response_models.h"
#include "api/models/response/step_two_response_models.h"

using namespace ekyc::api;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

template <typename T>
void read(const Json& json) {
  try {
    (void)T::fromJson(json);
  } catch (const ReadError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Json json;
  try {
    json = parseObject(bytes);
  } catch (const ReadError&) {
    return 0;
  }
  check(json.is_object());
  read<BaseResponseModel>(json);
  read<StepOneResponseModel>(json);
  read<StepOneConfirmOTPResponseModel>(json);
  read<SearchSpecialAccountResponseModel>(json);
  read<SelectAccountResponseModel>(json);
  read<StepTwoUnSelectSpecialAccountResponseModal>(json);
  read<CaptureFrontResponseModel>(json);
  read<CaptureBackResponseModel>(json);
  read<CaptureLivenessResponseModel>(json);
  read<CardInfoResponseModel>(json);
  read<DAOResponseModel>(json);
  read<LeadInfoResponseModel41>(json);
  read<LeadInfoResponseModel>(json);
  read<ProvinceResponseModel>(json);
  try {
    const auto finish = FinishResponseModel::fromJson(json);
    // The text handed to the host reads back as an object whose "data" is a text.
    const Json text = parseObject(finish.toText());
    check(text.contains("data") && text["data"].is_string());
  } catch (const ReadError&) {
  }
  check(answerForLog(json, 4096).size() <= 4096 + 3);
  return 0;
}
