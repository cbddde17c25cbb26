#include "standin_cards.h"

#include "standin_data.h"

namespace ekyc::standin {
namespace {

// Only the first three and last two bytes are checked, against the JPEG start and end markers, and
// the part must be over four bytes long; nothing between them is inspected.
bool isWholeJpeg(const QByteArray& b) {
  return b.size() > 4 && b.startsWith("\xFF\xD8\xFF") && b.endsWith("\xFF\xD9");
}

// Why the uploaded part is not what the module must send; empty when it is.
std::string uploadFault(bool front, const UploadedFile& f) {
  // The checks run in this order and the first failing one names the fault, so a missing part is
  // never reported as a wrong field or file name.
  if (!f.present) return "Thiếu tệp ảnh trong yêu cầu";
  if (f.fieldName != "file") return "Trường tệp phải là \"file\"";
  if (f.fileName != (front ? "front.jpeg" : "back.jpeg")) return "Tên tệp ảnh không đúng";
  if (f.contentType != "file/jpeg") return "Loại tệp ảnh không đúng";
  if (!isWholeJpeg(f.content)) return "Tệp ảnh không phải JPEG";
  return {};
}

}  // namespace

QString cardScenarioTable() {
  return QStringLiteral(
      "ID-card uploads, by the ID number of the lead (step one):\n"
      "  ...93  front refused: status \"fail\" with a message\n"
      "  ...94  back refused: status \"FAIL\" with a message\n"
      "  ...95  back answered with status \"fail\" (the back accepts it) and its reading\n"
      "  ...96  front reading without the date of birth\n"
      "  other 9-digit numbers   old identity card: back type \"old_back\" (no expiry shown)\n"
      "  other numbers           chip citizen card\n"
      "A part that is not the field \"file\" named front.jpeg/back.jpeg of type file/jpeg holding a\n"
      "whole JPEG is refused (HTTP 400, status \"FAIL\").  Time-outs and dropped connections: fault\n"
      "scenarios with pathContains \"pid/front\" or \"pid/back\".\n");
}

CardAnswer cardUploadAnswer(bool front, const std::string& pid, const UploadedFile& upload) {
  if (const std::string fault = uploadFault(front, upload); !fault.empty())
    return {400, "lead/pid_bad_upload", {{"message", fault}}};
  // The last two digits pick a scenario: "9" then the scenario's digit, so
  // that ordinary numbers of other tests read as a chip card.
  const char last = pid.size() >= 2 && pid[pid.size() - 2] == '9' ? pid.back() : '0';
  // Any 9-character ID selects the old-card files wherever no scenario digit applies.
  const bool old = pid.size() == 9;
  const Values reading = {{"pid", pid}, {"name", demoName(pid)}, {"address", demoAddress(pid)}};
  if (front) {
    if (last == '3') return {200, "lead/pid_front_refused", {}};
    if (last == '6') return {200, "lead/pid_front_no_dob", reading};
    return {200, old ? "lead/pid_front_old" : "lead/pid_front", reading};
  }
  if (last == '4') return {200, "lead/pid_back_refused", {}};
  if (last == '5') return {200, "lead/pid_back_lowercase_fail", {}};
  return {200, old ? "lead/pid_back_old" : "lead/pid_back", {}};
}

}  // namespace ekyc::standin
