#include "standin_service.h"

#include <QDateTime>
#include <QUrlQuery>
#include <QUuid>

#include "api/models/request/step_four_request_models.h"
#include "api/models/request/step_one_request_models.h"
#include "api/models/request/step_two_request_models.h"
#include "api/models/response/capture_response_models.h"
#include "api/models/response/step_four_response_models.h"
#include "api/models/response/step_one_response_models.h"
#include "api/models/response/step_two_response_models.h"
#include "standin_data.h"

namespace ekyc::standin {
namespace {

using api::Json;

Answer json(int status, const Json& j) {
  return Answer{status, "application/json; charset=utf-8", QByteArray::fromStdString(api::dumpCompact(j)), {}};
}

Json envelope(const std::string& status, const std::string& code, const std::string& message,
              const QByteArray& path, int serial) {
  Json j = Json::object();
  j["status"] = status;
  j["code"] = code;
  j["message"] = message;
  j["path"] = "/" + path.toStdString();
  j["requestId"] = "req-" + std::to_string(serial);
  return j;
}

std::string token() { return "jwt." + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }
std::string session() { return "otp-" + QUuid::createUuid().toString(QUuid::Id128).left(16).toStdString(); }

std::string maskPhone(const std::string& phone) {
  if (phone.size() < 7) return phone;
  return phone.substr(0, 3) + std::string(phone.size() - 6, '*') + phone.substr(phone.size() - 3);
}

struct Part {
  QByteArray name, fileName, contentType, content;
};

// The first part of a multipart/form-data body.
std::optional<Part> firstPart(const RecordedRequest& r) {
  const QByteArray type = r.header("Content-Type");
  const qsizetype at = type.indexOf("boundary=");
  if (!type.startsWith("multipart/form-data") || at < 0) return std::nullopt;
  QByteArray boundary = type.mid(at + 9);
  if (boundary.startsWith('"')) boundary = boundary.mid(1, boundary.size() - 2);
  const QByteArray delimiter = "--" + boundary;
  const qsizetype start = r.body.indexOf(delimiter);
  if (start < 0) return std::nullopt;
  const qsizetype headStart = r.body.indexOf("\r\n", start) + 2;
  const qsizetype headEnd = r.body.indexOf("\r\n\r\n", headStart);
  const qsizetype end = r.body.indexOf("\r\n" + delimiter, headEnd);
  if (headStart < 2 || headEnd < 0 || end < 0) return std::nullopt;
  Part part;
  for (const QByteArray& line : r.body.mid(headStart, headEnd - headStart).split('\n')) {
    const QByteArray l = line.trimmed();
    const QByteArray lower = l.toLower();
    if (lower.startsWith("content-type:")) part.contentType = l.mid(13).trimmed();
    if (lower.startsWith("content-disposition:")) {
      auto value = [&](const QByteArray& key) {
        const qsizetype k = l.indexOf(key + "=\"");
        if (k < 0) return QByteArray();
        const qsizetype s = k + key.size() + 2;
        return l.mid(s, l.indexOf('"', s) - s);
      };
      part.name = value("name");
      part.fileName = value("filename");
    }
  }
  part.content = r.body.mid(headEnd + 4, end - headEnd - 4);
  return part;
}

bool isJpeg(const QByteArray& b) { return b.size() > 3 && b.startsWith("\xFF\xD8\xFF"); }
bool isVideo(const QByteArray& b) {
  if (b.size() < 12) return false;
  const QByteArray box = b.mid(4, 4);
  return box == "ftyp" || box == "moov" || box == "wide" || box == "mdat";
}

Json readBody(const RecordedRequest& r) {
  try {
    return api::parseObject(std::string_view(r.body.constData(), size_t(r.body.size())));
  } catch (const api::ReadError&) {
    return Json::object();
  }
}

}  // namespace

QString StandinService::scenarioTable() {
  return QStringLiteral(
      "Register (step one) by the last digit of the phone number:\n"
      "  ...1, ...0 and others  LEAD-01: new lead, OTP sent to the phone\n"
      "  ...2                   LEAD-02: a lead exists with another phone (change-phone dialog)\n"
      "  ...3                   FAIL at HTTP 200 (\"Số giấy tờ tùy thân không hợp lệ\")\n"
      "  ...7                   direct session token, lastStep \"2\" (resumes at step three)\n"
      "  ...8                   direct session token, lastStep \"3-3\" (resumes at step 4.1)\n"
      "  ...9                   LEAD-09: existing lead, OTP sent to the phone on record\n"
      "OTP check (step one), after a LEAD-01/LEAD-09 register:\n"
      "  ...4  LEAD-04 (existing customer)   ...5  LEAD-05 (message dialog)\n"
      "  ...6  type \"SPECIAL\"                 others: session token, lastStep \"1\" (LEAD-09: \"2\")\n"
      "A wrong OTP code answers FAIL at HTTP 200.  Sales-agent codes: DAO001, DAO002.\n");
}

const StandinService::Lead* StandinService::leadByToken(const std::string& t) const {
  auto it = leads_.constFind(QString::fromStdString(t));
  return it == leads_.constEnd() ? nullptr : &*it;
}

StandinService::Lead* StandinService::authorised(const RecordedRequest& r) {
  const QByteArray auth = r.header("Authorization");
  if (!auth.startsWith("Bearer ")) return nullptr;
  auto it = leads_.find(QString::fromUtf8(auth.mid(7)));
  return it == leads_.end() ? nullptr : &*it;
}

Answer StandinService::handle(const RecordedRequest& r) {
  const qsizetype q = r.target.indexOf('?');
  QByteArray path = q < 0 ? r.target : r.target.left(q);
  const QByteArray query = q < 0 ? QByteArray() : r.target.mid(q + 1);
  while (path.startsWith('/')) path.remove(0, 1);
  if (path.startsWith("rest/v1/services/")) return partner(r, path, query);
  return lead(r, path, query);
}

Answer StandinService::lead(const RecordedRequest& r, const QByteArray& path, const QByteArray& query) {
  const int serial = serial_++;
  auto env = [&](const std::string& status, const std::string& code = "", const std::string& message = "") {
    return envelope(status, code, message, path, serial);
  };
  const bool post = r.method == "POST";
  const bool get = r.method == "GET";

  // ---- public paths ----
  if (get && path == "tutorial") {
    return Answer{200, "text/html; charset=utf-8",
                  "<!doctype html><html lang=\"vi\"><meta charset=\"utf-8\"><title>Hướng dẫn</title>"
                  "<h1>Hướng dẫn mở tài khoản trực tuyến</h1><ol><li>Nhập số điện thoại và số giấy tờ tùy thân"
                  "</li><li>Xác thực OTP</li><li>Chụp giấy tờ và quay video khuôn mặt</li><li>Hoàn tất thông tin"
                  "</li></ol></html>",
                  {}};
  }
  if (get && path == "contract") {
    const QString t = QUrlQuery(QString::fromUtf8(query)).queryItemValue(QStringLiteral("token"));
    const Lead* l = leadByToken(t.toStdString());
    if (!l) return Answer{401, "text/html; charset=utf-8", "<!doctype html><p>Phiên làm việc đã hết hạn.</p>", {}};
    return Answer{200, "text/html; charset=utf-8",
                  QByteArray("<!doctype html><html lang=\"vi\"><meta charset=\"utf-8\"><title>Hợp đồng</title>"
                             "<h1>Giấy đăng ký kiêm hợp đồng</h1><p>Khách hàng: ") +
                      QByteArray::fromStdString(demoName(l->pid)) +
                      "</p><p>Số tài khoản: " + QByteArray::fromStdString(l->accountNumber) + "</p></html>",
                  {}};
  }
  if (post && (path == "user-api/lead-auth/public/api/register" || path == "user-api/lead-auth/public/api/update-phone")) {
    api::StepOneRequestModel req;
    try {
      req = api::StepOneRequestModel::fromJson(readBody(r));
    } catch (const api::ReadError&) {
      return json(400, env("FAIL", "BAD_REQUEST", "Dữ liệu không hợp lệ"));
    }
    const char last = req.phone.empty() ? '1' : req.phone.back();
    const bool changePhone = path.endsWith("update-phone");
    api::StepOneResponseModel ans;
    ans.status = "SUCCESS";
    Lead l;
    l.phone = req.phone;
    l.pid = req.pid;
    if (changePhone || last == '1' || last == '0' || last == '4' || last == '5' || last == '6' ||
        (last != '2' && last != '3' && last != '7' && last != '8' && last != '9')) {
      l.code = "LEAD-01";
      ans.code = "LEAD-01";
      ans.message = "Mã OTP đã được gửi";
      l.session = session();
      ans.data.sessionToConfirmed = l.session;
      ans.data.phoneInput = req.phone;
      ans.data.phoneT24 = req.phone;
    } else if (last == '2') {
      ans.code = "LEAD-02";
      ans.message = "Khách hàng đã có bản ghi với số điện thoại khác";
      ans.data.phoneInput = req.phone;
      ans.data.phoneDB = maskPhone("0912345672");
      return json(200, ans.toJson());
    } else if (last == '3') {
      ans.status = "FAIL";
      ans.code = "LEAD-03";
      ans.message = "Số giấy tờ tùy thân không hợp lệ";
      return json(200, ans.toJson());
    } else if (last == '9') {
      l.code = "LEAD-09";
      ans.code = "LEAD-09";
      ans.message = "Mã OTP đã được gửi về số điện thoại đã đăng ký";
      l.session = session();
      ans.data.sessionToConfirmed = l.session;
      ans.data.phoneInput = req.phone;
      ans.data.phoneDB = "0987654329";
      ans.data.phoneT24 = maskPhone("0987654329");
    } else {  // 7 or 8: the lead continues directly
      l.jwt = token();
      l.id = nextId_++;
      l.lastStep = last == '7' ? "2" : "3-3";
      ans.code = "LEAD-00";
      ans.message = "Tiếp tục đăng ký";
      ans.data.jwt = l.jwt;
      ans.data.lastStep = l.lastStep;
      ans.data.phoneInput = req.phone;
      leads_.insert(QString::fromStdString(l.jwt), l);
      return json(200, ans.toJson());
    }
    sessions_.insert(QString::fromStdString(l.session), QString::fromStdString(l.phone));
    pending_.insert(QString::fromStdString(l.phone), l);
    return json(200, ans.toJson());
  }
  if (post && path == "user-api/lead-auth/public/api/confirmOTP") {
    api::StepOneConfirmOTPRequestModel req;
    try {
      req = api::StepOneConfirmOTPRequestModel::fromJson(readBody(r));
    } catch (const api::ReadError&) {
      return json(400, env("FAIL", "BAD_REQUEST", "Dữ liệu không hợp lệ"));
    }
    const QString phone = sessions_.value(QString::fromStdString(req.sessionToConfirmed));
    if (phone.isEmpty() || !pending_.contains(phone))
      return json(200, env("FAIL", "OTP-02", "Phiên xác thực không tồn tại hoặc đã hết hạn"));
    if (req.otp != otp_) return json(200, env("FAIL", "OTP-01", "Mã OTP không chính xác"));
    Lead l = pending_.value(phone);
    const char last = l.phone.empty() ? '1' : l.phone.back();
    api::StepOneConfirmOTPResponseModel ans;
    static_cast<api::BaseResponseModel&>(ans) = api::BaseResponseModel::fromJson(env("SUCCESS"));
    if (last == '4') {
      ans.code = "LEAD-04";
      return json(200, ans.toJson());
    }
    if (last == '5') {
      ans.code = "LEAD-05";
      ans.message = "Quý khách vui lòng mở tài khoản trên ứng dụng ngân hàng số.";
      return json(200, ans.toJson());
    }
    sessions_.remove(QString::fromStdString(req.sessionToConfirmed));
    pending_.remove(phone);
    l.jwt = token();
    l.id = nextId_++;
    l.lastStep = l.code == "LEAD-09" ? "2" : "1";
    if (last == '6') l.type = "SPECIAL";
    ans.code = l.code;
    ans.message = "Xác thực thành công";
    ans.data.id = l.id;
    ans.data.jwt = l.jwt;
    ans.data.phoneInput = l.phone;
    ans.data.phoneDB = l.code == "LEAD-09" ? "0987654329" : l.phone;
    ans.data.phoneT24 = ans.data.phoneDB;
    ans.data.lastStep = l.lastStep;
    ans.data.type = l.type;
    leads_.insert(QString::fromStdString(l.jwt), l);
    return json(200, ans.toJson());
  }
  if (get && path == "user-api/static/province/find-all") {
    const bool hasBranch = QUrlQuery(QString::fromUtf8(query)).queryItemValue(QStringLiteral("hasBranch")) == "true";
    api::ProvinceResponseModel ans;
    ans.status = "SUCCESS";
    ans.code = "00";
    ans.message = "Thành công";
    ans.data.provinceInfos = demoProvinces(hasBranch);
    return json(200, ans.toJson());
  }

  // ---- private paths ----
  if (!path.startsWith("user-api/lead-auth/private/api/"))
    return json(404, env("FAIL", "NOT_FOUND", "Không tìm thấy"));
  Lead* l = authorised(r);
  if (!l) return json(401, env("FAIL", "UNAUTHORIZED", "Phiên làm việc không hợp lệ"));
  const QByteArray call = path.mid(int(qstrlen("user-api/lead-auth/private/api/")));

  if (post && call == "search/special-account") {
    api::SearchSpecialAccountRequestModel req;
    try {
      req = api::SearchSpecialAccountRequestModel::fromJson(readBody(r));
    } catch (const api::ReadError&) {
      return json(400, env("FAIL", "BAD_REQUEST", "Dữ liệu không hợp lệ"));
    }
    api::SearchSpecialAccountResponseModel ans;
    static_cast<api::BaseResponseModel&>(ans) = api::BaseResponseModel::fromJson(env("SUCCESS", "00", "Thành công"));
    ans.data = searchNumbers(req.range, req.suffix);
    return json(200, ans.toJson());
  }
  if (post && call == "select/special-account") {
    api::SelectSpecialAccountRequestModel req;
    try {
      req = api::SelectSpecialAccountRequestModel::fromJson(readBody(r));
    } catch (const api::ReadError&) {
      return json(400, env("FAIL", "BAD_REQUEST", "Dữ liệu không hợp lệ"));
    }
    l->accountNumber = req.isPhone ? l->phone : req.accountNumber;
    api::SelectAccountResponseModel ans;
    static_cast<api::BaseResponseModel&>(ans) = api::BaseResponseModel::fromJson(env("SUCCESS", "00", "Thành công"));
    const std::string now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
    ans.data = {l->id, l->accountNumber, "SELECTED", now, now, "AL" + std::to_string(l->id)};
    if (l->lastStep < "2") l->lastStep = "2";
    return json(200, ans.toJson());
  }
  if (post && call == "un-selected/special-account") {
    l->accountNumber.clear();
    return json(200, env("SUCCESS", "00", "Thành công"));
  }
  if (post && (call == "pid/front" || call == "pid/back")) {
    const auto part = firstPart(r);
    if (!part || part->name != "file" || !isJpeg(part->content))
      return json(200, env("FAIL", "PID-01", "Ảnh giấy tờ không hợp lệ, vui lòng chụp lại"));
    if (call == "pid/front") {
      api::CaptureFrontResponseModel ans;
      static_cast<api::BaseResponseModel&>(ans) = api::BaseResponseModel::fromJson(env("SUCCESS", "00", "Thành công"));
      ans.data = {l->pid, demoName(l->pid), "15/08/1992", "15/08/2032", demoAddress(l->pid), "Đọc thông tin thành công"};
      Json j = ans.toJson();
      j["data"]["code"] = 0;
      j["data"]["nationality"] = "Việt Nam";
      j["data"]["sex"] = "Nam";
      j["data"]["type"] = "CCCD";
      return json(200, j);
    }
    api::CaptureBackResponseModel ans;
    static_cast<api::BaseResponseModel&>(ans) = api::BaseResponseModel::fromJson(env("SUCCESS", "00", "Thành công"));
    ans.data = {"20/09/2021", "Cục Cảnh sát quản lý hành chính về trật tự xã hội", "CCCD"};
    return json(200, ans.toJson());
  }
  if (post && call == "pid/liveness") {
    const auto part = firstPart(r);
    if (!part || part->name != "file" || !isVideo(part->content)) {
      Json j = env("FAIL", "LIVENESS-01", "Video không hợp lệ, vui lòng quay lại");
      j["data"] = Json{{"issueDate", "FAIL"}, {"issueLoc", ""}};
      return json(200, j);
    }
    l->lastStep = "3-3";
    Json j = env("SUCCESS", "00", "Xác thực khuôn mặt thành công");
    j["data"] = Json{{"issueDate", "20/09/2021"}, {"issueLoc", "Cục Cảnh sát quản lý hành chính về trật tự xã hội"}};
    return json(200, j);
  }
  if (post && call == "additional/information") {
    l->fourPointOne = api::dumpCompact(readBody(r));
    l->lastStep = "4-1";
    return json(200, env("SUCCESS", "00", "Thành công"));
  }
  if (post && call == "stepFourSubmit") {
    l->fourPointTwo = api::dumpCompact(readBody(r));
    l->lastStep = "4-2";
    return json(200, env("SUCCESS", "00", "Thành công"));
  }
  if (get && call == "cardInfo") {
    api::CardInfoResponseModel ans;
    static_cast<api::BaseResponseModel&>(ans) = api::BaseResponseModel::fromJson(env("SUCCESS", "00", "Thành công"));
    ans.data.lstCard = demoCards();
    return json(200, ans.toJson());
  }
  if (get && call == "daoInfo") {
    const QString code = QUrlQuery(QString::fromUtf8(query)).queryItemValue(QStringLiteral("daoNumber"), QUrl::FullyDecoded);
    const std::string name = demoSalesAgent(code.toStdString());
    if (name.empty()) return json(200, env("FAIL", "DAO-01", "Mã nhân viên không tồn tại"));
    Json j = env("SUCCESS", "00", "Thành công");
    j["data"] = Json{{"id", 7}, {"name", name}, {"area", "Miền Bắc"}, {"misId", code.toStdString()}};
    return json(200, j);
  }
  if (get && call == "get-lead") {
    api::LeadInfoResponseModel41 ans;
    static_cast<api::BaseResponseModel&>(ans) = api::BaseResponseModel::fromJson(env("SUCCESS", "00", "Thành công"));
    ans.data = demoLead41(l->pid);
    Json j = ans.toJson();
    j["data"]["id"] = l->id;
    j["data"]["phone"] = l->phone;
    j["data"]["pid"] = l->pid;
    j["data"]["fullName"] = demoName(l->pid);
    return json(200, j);
  }
  if (get && call == "leadInfo") {
    api::LeadInfoResponseModel ans;
    static_cast<api::BaseResponseModel&>(ans) = api::BaseResponseModel::fromJson(env("SUCCESS", "00", "Thành công"));
    ans.data = demoLead42(l->pid, l->phone, l->accountNumber, l->type);
    Json j = ans.toJson();
    j["data"]["fullName"] = demoName(l->pid);
    return json(200, j);
  }
  if (post && call == "registerOTP") {
    l->session = session();
    sessions_.insert(QString::fromStdString(l->session), QString::fromStdString(l->phone));
    api::StepOneResponseModel ans;
    ans.status = "SUCCESS";
    ans.code = "LEAD-01";
    ans.message = "Mã OTP đã được gửi";
    ans.data.sessionToConfirmed = l->session;
    ans.data.phoneT24 = l->phone;
    return json(200, ans.toJson());
  }
  if (post && call == "confirmOTP") {
    api::StepFourOTPConfirmRequestModel req;
    try {
      req = api::StepFourOTPConfirmRequestModel::fromJson(readBody(r));
    } catch (const api::ReadError&) {
      return json(400, env("FAIL", "BAD_REQUEST", "Dữ liệu không hợp lệ"));
    }
    if (req.sessionToConfirmed.empty() || req.sessionToConfirmed != l->session)
      return json(200, env("FAIL", "OTP-02", "Phiên xác thực không tồn tại hoặc đã hết hạn"));
    if (req.otp != otp_) return json(200, env("FAIL", "OTP-01", "Mã OTP không chính xác"));
    api::FinishResponseModel ans;
    static_cast<api::BaseResponseModel&>(ans) = api::BaseResponseModel::fromJson(env("SUCCESS", "00", "Thành công"));
    ans.data = demoFinish(l->pid, l->phone, l->accountNumber);
    l->lastStep = "5";
    return json(200, ans.toJson());
  }
  return json(404, env("FAIL", "NOT_FOUND", "Không tìm thấy"));
}

Answer StandinService::partner(const RecordedRequest& r, const QByteArray& path, const QByteArray& query) {
  auto answer = [](int http, int statusCode, const std::string& message, Json extra = Json::object()) {
    Json j = Json::object();
    j["errorType"] = statusCode == 0 ? "" : "VALIDATION";
    j["errorDetail"] = statusCode == 0 ? "" : message;
    j["statusCode"] = statusCode;
    j["statusMessage"] = message;
    j["statusMessageKey"] = statusCode == 0 ? "success" : "invalid_request";
    j["cifNo"] = statusCode == 0 ? "0012345678" : "";
    for (auto it = extra.begin(); it != extra.end(); ++it) j[it.key()] = it.value();
    return json(http, j);
  };
  if (r.method != "POST") return answer(404, 404, "Not found");
  if (r.header("TokenKey") != partnerToken_ || r.header("x-csrf-token").isEmpty())
    return answer(401, 401, "Unauthorized");
  const QUrlQuery q(QString::fromUtf8(query));
  const auto part = firstPart(r);
  if (path == "rest/v1/services/liveness") {
    if (!part || part->name != "filename" || !isJpeg(part->content)) return answer(200, 2, "Invalid face image");
    return answer(200, 0, "Success", Json{{"liveness", "REAL"}, {"score", 0.98}});
  }
  if (path != "rest/v1/services/parse") return answer(404, 404, "Not found");
  const QString type = q.queryItemValue(QStringLiteral("parseType"));
  if (type == "RegisterFaceId") {
    if (!part || part->name != "video" || !isVideo(part->content)) return answer(200, 2, "Invalid video");
    return answer(200, 0, "Success", Json{{"faceId", "FACE-" + std::to_string(serial_++)}});
  }
  if (type == "LegalIdFront" || type == "LegalIdBack") {
    if (!part || part->name != "image" || !isJpeg(part->content)) return answer(200, 2, "Invalid card image");
    if (type == "LegalIdFront")
      return answer(200, 0, "Success",
                    Json{{"legalId", "079092001234"}, {"fullName", "Trần Thị Thu Hà"}, {"dob", "02/11/1990"},
                         {"address", "12 Lý Thường Kiệt, Hoàn Kiếm, Hà Nội"}});
    return answer(200, 0, "Success", Json{{"issueDate", "20/09/2021"}, {"issuePlace", "Cục Cảnh sát QLHC về TTXH"}});
  }
  return answer(400, 3, "Unknown parse type");
}

}  // namespace ekyc::standin
