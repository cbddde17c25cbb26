/*
 * Answers each recorded request the way the lead service or the partner document service would,
 * picking canned JSON answers by path and by digits of the lead's phone or ID number. handle()
 * strips the query and leading slashes, then sends paths under rest/v1/services/ to partner() and
 * everything else to lead(). A registered lead waits in pending_ (by phone, found through its OTP
 * session in sessions_) until the OTP check moves it into leads_ under a new session token.
 * Private calls find the lead by that Bearer token and update its lastStep and submissions, while
 * the queued video and face verdicts are used one per upload that passes the file checks.
 */
#include "standin_service.h"

#include <QDateTime>
#include <QFile>
#include <QUrlQuery>
#include <QUuid>

#include "standin_answers.h"
#include "standin_cards.h"
#include "standin_data.h"

namespace ekyc::standin {
namespace {

// Dumps compactly with no indent, keeps non-ASCII text as UTF-8 rather than escaping it, and
// replaces invalid UTF-8 in strings instead of throwing, so a malformed value from a request can't
// abort the answer.
Answer json(int status, const Json& j) {
  return Answer{status, "application/json; charset=utf-8",
                QByteArray::fromStdString(j.dump(-1, ' ', false, Json::error_handler_t::replace)), {}};
}

// The step-four case of a lead: the last digit of an ID number that begins
// with "040"; '0' (the plain case) for any other lead, or without one.
char stepFourCase(const StandinService::Lead* l) {
  // Worked example: pid "0401234562" gives '2', and "0991234562" gives '0'. A pid of exactly "040"
  // is too short and also gives '0', so the case digit is never one of the prefix's own digits.
  return l && l->pid.size() > 3 && l->pid.compare(0, 3, "040") == 0 ? l->pid.back() : '0';
}

// Page 4.2's cases: ID numbers beginning with 042, by their last digit.
char servicesCase(const StandinService::Lead* l) {
  // Same rule as stepFourCase with prefix "042": pid "0421234563" gives '3', which leadInfo
  // answers with HTTP 500.
  return l && l->pid.size() > 3 && l->pid.compare(0, 3, "042") == 0 ? l->pid.back() : '0';
}

// Leads that continue directly with a session token, by the end of their
// phone number (the first ending that matches): the step they stand at.
const char* resumedStep(const std::string& phone) {
  // Rows are tried in order and the first match wins, so the longer endings must come before "7":
  // phone "0901234317" gives "3-1", not "2", while "0901234437" gives "2".
  static const struct {
    const char* ending;
    const char* lastStep;
  } rows[] = {{"317", "3-1"}, {"427", "4-2"}, {"7", "2"}, {"8", "3-3"}};
  for (const auto& row : rows)
    if (phone.ends_with(row.ending)) return row.lastStep;
  return nullptr;
}

// Each call makes a fresh random token, so two logins by the same phone get different tokens and
// both stay valid in leads_.
std::string token() { return "jwt." + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }
// Id128 is the UUID as 32 hex digits without braces or hyphens; keeping 16 gives an id like "otp-"
// plus 16 hex digits.
std::string session() { return "otp-" + QUuid::createUuid().toString(QUuid::Id128).left(16).toStdString(); }

struct Part {
  QByteArray name, fileName, contentType, content;
};

// The first part of a multipart/form-data body.
std::optional<Part> firstPart(const RecordedRequest& r) {
  // Only the first part is parsed, and a request without a multipart Content-Type or without a
  // boundary parameter gets nullopt.
  const QByteArray type = r.header("Content-Type");
  const qsizetype at = type.indexOf("boundary=");
  if (!type.startsWith("multipart/form-data") || at < 0) return std::nullopt;
  QByteArray boundary = type.mid(at + 9);
  // A quoted boundary loses its first and last characters, which assumes the closing quote ends
  // the header value.
  if (boundary.startsWith('"')) boundary = boundary.mid(1, boundary.size() - 2);
  const QByteArray delimiter = "--" + boundary;
  const qsizetype start = r.body.indexOf(delimiter);
  if (start < 0) return std::nullopt;
  // When no line break follows the delimiter, indexOf gives -1 and headStart becomes 1, which the
  // headStart < 2 test below turns into nullopt.
  const qsizetype headStart = r.body.indexOf("\r\n", start) + 2;
  const qsizetype headEnd = r.body.indexOf("\r\n\r\n", headStart);
  // The content ends at the CRLF before the next delimiter, so that CRLF belongs to the framing
  // and not to the file bytes.
  const qsizetype end = r.body.indexOf("\r\n" + delimiter, headEnd);
  if (headStart < 2 || headEnd < 0 || end < 0) return std::nullopt;
  Part part;
  // Part headers are split on '\n' and trimmed, which also drops the '\r' of each CRLF line.
  for (const QByteArray& line : r.body.mid(headStart, headEnd - headStart).split('\n')) {
    const QByteArray l = line.trimmed();
    const QByteArray lower = l.toLower();
    if (lower.startsWith("content-type:")) part.contentType = l.mid(13).trimmed();
    if (lower.startsWith("content-disposition:")) {
      auto value = [&](const QByteArray& key) {
        // Takes the first occurrence of key="..." on the line; a missing key gives an empty value
        // rather than a failure.
        const qsizetype k = l.indexOf(key + "=\"");
        if (k < 0) return QByteArray();
        const qsizetype s = k + key.size() + 2;
        return l.mid(s, l.indexOf('"', s) - s);
      };
      part.name = value("name");
      part.fileName = value("filename");
    }
  }
  // Skips the blank line (4 bytes of CRLFCRLF) after the part headers; e.g. headEnd 40 and end
  // 1040 give 996 content bytes.
  part.content = r.body.mid(headEnd + 4, end - headEnd - 4);
  return part;
}

// Matches the JPEG start-of-image marker followed by the next marker's 0xFF byte; anything shorter
// than four bytes is refused.
bool isJpeg(const QByteArray& b) { return b.size() > 3 && b.startsWith("\xFF\xD8\xFF"); }
bool isVideo(const QByteArray& b) {
  // Reads the box type that follows the four-byte size at the start of an MP4/QuickTime file;
  // fewer than 12 bytes can't hold a box header and is not a video.
  if (b.size() < 12) return false;
  const QByteArray box = b.mid(4, 4);
  return box == "ftyp" || box == "moov" || box == "wide" || box == "mdat";
}

// A request body as a JSON object; nullopt when it is not one.
std::optional<Json> readBody(const RecordedRequest& r) {
  // Parses without exceptions, so malformed JSON comes back discarded; a valid array or scalar
  // body is refused as well, as not an object.
  Json j = Json::parse(r.body.constBegin(), r.body.constEnd(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

// A text member of a request body ("" when absent or not a text).
std::string textOf(const Json& body, const char* key) {
  // A member of another type, such as a number phone, reads as "", so callers can't tell it apart
  // from an absent one.
  auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// Names are matched exactly and case-sensitively; "Accept" gives nullopt.
std::optional<StandinService::VideoVerdict> StandinService::videoVerdictFromName(const std::string& name) {
  if (name == "accept") return VideoVerdict::Accept;
  if (name == "reject") return VideoVerdict::Reject;
  if (name == "reject_empty") return VideoVerdict::RejectWithoutMessage;
  return std::nullopt;
}

// The table is documentation only: the rules it lists are carried out by lead() and the card
// helpers, so a new scenario must be added in both places.
QString StandinService::scenarioTable() {
  return QStringLiteral(
      "Register (step one) by the last digit of the phone number:\n"
      "  ...1, ...0 and others  LEAD-01: new lead, OTP sent to the phone\n"
      "  ...2                   LEAD-02: a lead exists with another phone (change-phone dialog)\n"
      "  ...3                   FAIL at HTTP 200 (\"Số giấy tờ tùy thân không hợp lệ\")\n"
      "  ...7                   direct session token, lastStep \"2\" (resumes at step three)\n"
      "  ...8                   direct session token, lastStep \"3-3\" (resumes at step 4.1)\n"
      "  ...317                 direct session token, lastStep \"3-1\" (resumes at step three)\n"
      "  ...427                 direct session token, lastStep \"4-2\" (resumes at step 4.2)\n"
      "  ...9                   LEAD-09: existing lead, OTP sent to the phone on record\n"
      "OTP check (step one), after a LEAD-01/LEAD-09 register:\n"
      "  ...4  LEAD-04 (existing customer)   ...5  LEAD-05 (message dialog)\n"
      "  ...6  type \"SPECIAL\"                 others: session token, lastStep \"1\" (LEAD-09: \"2\")\n"
      "A wrong OTP code answers FAIL at HTTP 200.  Sales-agent codes: DAO001, DAO002.\n"
      "Special-number search by the ending typed: \"79\" only 7 and 9 digits, \"34\" 3 and 4 digits,\n"
      "  \"000\" fees 0, 0.0, 1500000 and a text (\"886000\" is taken: FAIL), \"999\" FAIL; others by range.\n"
      "Step four, for ID numbers beginning with 040, by their last digit:\n"
      "  ...2  4.1 lead without gender, its own current address (Đà Nẵng), purpose CASH_FLOW\n"
      "  ...3  4.1 lead whose address codes are not in the tree, gender \"2\", unknown purpose\n"
      "  ...4  4.1 submission refused (FAIL at HTTP 200)\n"
      "  ...5  4.1 lead data fail with HTTP 500\n"
      "  ...6  province trees of 63 provinces and about 10,000 wards\n"
      "  ...7  broken province trees (duplicate codes, empty names, missing districts)\n"
      "Page 4.2, for ID numbers beginning with 042, by their last digit (others: two cards, no card chosen,\n"
      "  fee \"0\"; the account number is shown for a SPECIAL lead, phone numbers ending in 6):\n"
      "  ...1  one card, a card and a virtual card wanted, fee 1000000 VND, username given, referral DAO001\n"
      "  ...2  no card offered, card declined, branch HN002 chosen, delivery at the branch, fee \"\"\n"
      "  ...3  4.2 lead data fail with HTTP 500\n"
      "  ...4  4.2 submission refused (FAIL at HTTP 200)\n"
      "Card pictures: user-api/lead-auth/public/api/card/images?fileName=card_visa_debit.png or card_napas.png\n"
      "  (small PNGs); \"broken.png\" answers bytes that are no picture; other names 404.\n") +
         cardScenarioTable();
}

// The pointer points into leads_ and, as with any QHash, may not survive a later insert into that
// hash.
const StandinService::Lead* StandinService::leadByToken(const std::string& t) const {
  auto it = leads_.constFind(QString::fromStdString(t));
  return it == leads_.constEnd() ? nullptr : &*it;
}

// Needs exactly "Bearer " with a capital B and one space; the rest of the header is the session
// token looked up in leads_. Returns a mutable lead so private calls can update it in place.
StandinService::Lead* StandinService::authorised(const RecordedRequest& r) {
  const QByteArray auth = r.header("Authorization");
  if (!auth.startsWith("Bearer ")) return nullptr;
  auto it = leads_.find(QString::fromUtf8(auth.mid(7)));
  return it == leads_.end() ? nullptr : &*it;
}

Answer StandinService::handle(const RecordedRequest& r) {
  // Splits at the first '?': "//contract?token=a?b" gives path "contract" and query "token=a?b".
  const qsizetype q = r.target.indexOf('?');
  QByteArray path = q < 0 ? r.target : r.target.left(q);
  const QByteArray query = q < 0 ? QByteArray() : r.target.mid(q + 1);
  while (path.startsWith('/')) path.remove(0, 1);
  if (path.startsWith("rest/v1/services/")) return partner(r, path, query);
  return lead(r, path, query);
}


Answer StandinService::lead(const RecordedRequest& r, const QByteArray& path, const QByteArray& query) {
  const std::string wirePath = "/" + path.toStdString();
  // serial_ rises on every lead call whether or not the answer uses the id, and partner face-video
  // ids share the same counter.
  const std::string requestId = "req-" + std::to_string(serial_++);
  // The literal answer name, with the envelope's "path" and "requestId" added
  // to the given values when the file has them.
  auto answer = [&](int status, const std::string& name, Values values = {}) {
    // "path" and "requestId" are added only when the answer file contains their placeholders, so
    // files without them get no extra values.
    const std::string text = literalAnswerText(name);
    if (text.find("${path}") != std::string::npos) values.emplace_back("path", wirePath);
    if (text.find("${requestId}") != std::string::npos) values.emplace_back("requestId", requestId);
    return json(status, literalAnswer(name, values));
  };
  auto envelope = [&](int status, const char* result, const char* code, const char* message) {
    return answer(status, "lead/envelope", {{"status", result}, {"code", code}, {"message", message}});
  };
  auto badRequest = [&] { return envelope(400, "FAIL", "BAD_REQUEST", "Dữ liệu không hợp lệ"); };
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
  if (get && path == "cards/gift") {
    return Answer{200, "text/html; charset=utf-8",
                  "<!doctype html><html lang=\"vi\"><meta charset=\"utf-8\"><title>Ưu đãi thẻ</title>"
                  "<h1>Ưu đãi khi mở thẻ</h1><p>Hoàn tiền 10% cho giao dịch đầu tiên.</p>"
                  "<p><a id=\"guide\" href=\"/tutorial\">Hướng dẫn mở tài khoản</a></p>"
                  "<p><a id=\"elsewhere\" href=\"https://www.example.org/bieu-phi\">Biểu phí dịch vụ</a></p></html>",
                  {}};
  }
  if (get && path == "user-api/lead-auth/public/api/card/images") {
    // FullyDecoded turns a percent-encoded name such as "card%5Fnapas.png" back into
    // "card_napas.png" before the name is checked.
    const QString name = QUrlQuery(QString::fromUtf8(query)).queryItemValue(QStringLiteral("fileName"), QUrl::FullyDecoded);
    if (name == QLatin1String("broken.png")) return Answer{200, "image/png", "not a picture", {}};
    if (name != QLatin1String("card_visa_debit.png") && name != QLatin1String("card_napas.png"))
      return envelope(404, "FAIL", "NOT_FOUND", "Không tìm thấy");
    QFile picture(QStringLiteral(":/standin/answers/lead/") + name);
    // Only the two names checked above reach the resource lookup, so a missing resource gives the
    // same 404 as an unknown name.
    if (!picture.open(QIODevice::ReadOnly)) return envelope(404, "FAIL", "NOT_FOUND", "Không tìm thấy");
    return Answer{200, "image/png", picture.readAll(), {}};
  }
  if (get && path == "contract") {
    // Public page, but it only answers for a token held by a lead in leads_; a pending lead's OTP
    // session does not work here.
    const QString t = QUrlQuery(QString::fromUtf8(query)).queryItemValue(QStringLiteral("token"));
    const Lead* l = leadByToken(t.toStdString());
    if (!l) return Answer{401, "text/html; charset=utf-8", "<!doctype html><p>Phiên làm việc đã hết hạn.</p>", {}};
    return Answer{200, "text/html; charset=utf-8",
                  QByteArray("<!doctype html><html lang=\"vi\"><meta charset=\"utf-8\"><title>Hợp đồng</title>"
                             "<h1>Giấy đăng ký kiêm hợp đồng</h1><p>Khách hàng: ") +
                      QByteArray::fromStdString(demoName(l->pid)) +
                      "</p><p>Số tài khoản: " + QByteArray::fromStdString(l->accountNumber) +
                      "</p><p><a id=\"guide\" href=\"/tutorial\">Hướng dẫn mở tài khoản</a></p>"
                      "<p><a id=\"elsewhere\" href=\"https://www.example.org/bieu-phi\">Biểu phí dịch vụ</a></p></html>",
                  {}};
  }
  if (post && (path == "user-api/lead-auth/public/api/register" || path == "user-api/lead-auth/public/api/update-phone")) {
    const auto body = readBody(r);
    if (!body) return badRequest();
    Lead l;
    l.phone = textOf(*body, "phone");
    l.pid = textOf(*body, "pid");
    // An empty phone counts as ending in '1', which is the plain LEAD-01 case.
    const char last = l.phone.empty() ? '1' : l.phone.back();
    // A phone change skips the other-phone, refusal, resume and existing-lead cases, so it always
    // leads to a plain LEAD-01 OTP.
    const bool changePhone = path.endsWith("update-phone");
    if (!changePhone && last == '2') return answer(200, "lead/register_other_phone", {{"phone", l.phone}});
    if (!changePhone && last == '3') return answer(200, "lead/register_refused");
    // A resumed lead gets its token at once and never enters pending_ or sessions_, so no OTP
    // check follows.
    if (const char* lastStep = changePhone ? nullptr : resumedStep(l.phone)) {
      // The lead continues directly with a session token.
      l.jwt = token();
      l.id = nextId_++;
      l.lastStep = lastStep;
      leads_.insert(QString::fromStdString(l.jwt), l);
      return answer(200, "lead/register_resume", {{"jwt", l.jwt}, {"phone", l.phone}, {"lastStep", l.lastStep}});
    }
    l.session = session();
    // sessions_ maps the OTP session to the phone, and pending_ below holds the lead by that
    // phone; a second register with the same phone replaces the pending lead.
    sessions_.insert(QString::fromStdString(l.session), QString::fromStdString(l.phone));
    if (!changePhone && last == '9') {
      l.code = "LEAD-09";
      pending_.insert(QString::fromStdString(l.phone), l);
      return answer(200, "lead/register_existing_lead", {{"session", l.session}, {"phone", l.phone}});
    }
    l.code = "LEAD-01";
    pending_.insert(QString::fromStdString(l.phone), l);
    return answer(200, "lead/register_otp_sent", {{"session", l.session}, {"phone", l.phone}});
  }
  if (post && path == "user-api/lead-auth/public/api/confirmOTP") {
    const auto body = readBody(r);
    if (!body) return badRequest();
    const std::string sessionToConfirmed = textOf(*body, "sessionToConfirmed");
    const QString phone = sessions_.value(QString::fromStdString(sessionToConfirmed));
    // Order of checks: unknown session, then wrong code, then phone digit; the first two leave the
    // pending lead in place so the user can retry.
    if (phone.isEmpty() || !pending_.contains(phone))
      return envelope(200, "FAIL", "OTP-02", "Phiên xác thực không tồn tại hoặc đã hết hạn");
    if (textOf(*body, "otp") != otp_) return envelope(200, "FAIL", "OTP-01", "Mã OTP không chính xác");
    Lead l = pending_.value(phone);
    const char last = l.phone.empty() ? '1' : l.phone.back();
    // Cases '4' and '5' answer without removing the session or pending lead, so repeating the
    // confirmation gives the same answer again.
    if (last == '4') return answer(200, "lead/confirm_otp_existing_customer");
    if (last == '5') return answer(200, "lead/confirm_otp_use_the_app");
    sessions_.remove(QString::fromStdString(sessionToConfirmed));
    pending_.remove(phone);
    l.jwt = token();
    l.id = nextId_++;
    // LEAD-09 starts one step further on: lastStep "2" instead of "1".
    l.lastStep = l.code == "LEAD-09" ? "2" : "1";
    if (last == '6') l.type = "SPECIAL";
    leads_.insert(QString::fromStdString(l.jwt), l);
    return answer(200, "lead/confirm_otp",
                  {{"code", l.code},
                   {"id", l.id},
                   {"jwt", l.jwt},
                   {"phone", l.phone},
                   {"phoneDB", l.code == "LEAD-09" ? std::string("0987654329") : l.phone},
                   {"lastStep", l.lastStep},
                   {"type", l.type}});
  }
  if (get && path == "user-api/static/province/find-all") {
    // Only the exact text "true" turns on the filter; "1" or "TRUE" keeps every province.
    const bool hasBranch = QUrlQuery(QString::fromUtf8(query)).queryItemValue(QStringLiteral("hasBranch")) == "true";
    // The tree follows the lead's step-four case when the call carries its token.
    const char tc = stepFourCase(authorised(r));
    Json tree = tc == '6' ? largeProvinceTree() : literalAnswer(tc == '7' ? "lead/provinces_broken" : "lead/provinces");
    if (hasBranch) {
      Json& provinces = tree["data"]["provinceInfos"];
      Json kept = Json::array();
      // A province is kept only when branchInfos is a non-empty array; an absent, null or empty
      // list drops it.
      for (auto& p : provinces)
        if (p.contains("branchInfos") && p["branchInfos"].is_array() && !p["branchInfos"].empty())
          kept.push_back(std::move(p));
      provinces = std::move(kept);
    }
    return json(200, tree);
  }

  // ---- private paths ----
  if (!path.startsWith("user-api/lead-auth/private/api/"))
    return envelope(404, "FAIL", "NOT_FOUND", "Không tìm thấy");
  Lead* l = authorised(r);
  if (!l) return envelope(401, "FAIL", "UNAUTHORIZED", "Phiên làm việc không hợp lệ");
  const QByteArray call = path.mid(int(qstrlen("user-api/lead-auth/private/api/")));

  if (post && call == "search/special-account") {
    const auto body = readBody(r);
    if (!body) return badRequest();
    const std::string suffix = textOf(*body, "suffix");
    // A suffix with a literal answer (such as "000" or "999") skips the range search; only an
    // empty name from searchAnswerFor falls through to searchNumbers.
    if (const std::string literal = searchAnswerFor(suffix); !literal.empty()) return answer(200, literal);
    return answer(200, "lead/number_search", searchNumbers(textOf(*body, "range"), suffix));
  }
  if (post && call == "select/special-account") {
    const auto body = readBody(r);
    if (!body) return badRequest();
    if (isTakenNumber(textOf(*body, "accountNumber"))) return answer(200, "lead/select_account_taken");
    const auto isPhone = body->find("isPhone");
    // isPhone counts only when it is the boolean true; a string "true" or a missing member uses
    // accountNumber instead.
    l->accountNumber = isPhone != body->end() && isPhone->is_boolean() && isPhone->get<bool>()
                           ? l->phone
                           : textOf(*body, "accountNumber");
    // lastStep is compared as text: "" and "1" rise to "2", while "3-3" and "4-1" stay, since '3'
    // and '4' sort after '2'.
    if (l->lastStep < "2") l->lastStep = "2";
    const std::string now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
    return answer(200, "lead/select_account",
                  {{"id", l->id}, {"accountNumber", l->accountNumber}, {"now", now},
                   {"alCode", "AL" + std::to_string(l->id)}});
  }
  if (post && call == "un-selected/special-account") {
    l->accountNumber.clear();
    return envelope(200, "SUCCESS", "00", "Thành công");
  }
  if (post && (call == "pid/front" || call == "pid/back")) {
    UploadedFile file;
    // Without a multipart part a default UploadedFile is passed, and cardUploadAnswer picks the
    // answer for that case as well.
    if (const auto part = firstPart(r))
      file = {true, part->name, part->fileName, part->contentType, part->content};
    const CardAnswer card = cardUploadAnswer(call == "pid/front", l->pid, file);
    return answer(card.status, card.file, card.values);
  }
  if (post && call == "pid/liveness") {
    const auto part = firstPart(r);
    // The file checks come before the verdict queue, so a refused upload does not use up a queued
    // verdict.
    if (!part || part->name != "file" || !isVideo(part->content)) return answer(200, "lead/pid_liveness_refused");
    // An empty queue accepts; otherwise the first verdict is taken and removed, so each accepted
    // video uses exactly one.
    const VideoVerdict verdict = videoVerdicts_.isEmpty() ? VideoVerdict::Accept : videoVerdicts_.takeFirst();
    if (verdict == VideoVerdict::Reject) return answer(200, "lead/pid_liveness_rejected");
    if (verdict == VideoVerdict::RejectWithoutMessage) return answer(200, "lead/pid_liveness_rejected_no_message");
    l->lastStep = "3-3";
    return answer(200, "lead/pid_liveness");
  }
  if (post && call == "additional/information") {
    // The refusal comes before the body is read, so case '4' refuses even a valid submission and
    // leaves lastStep unchanged.
    if (stepFourCase(l) == '4') return envelope(200, "FAIL", "LEAD-11", "Chưa cập nhật được thông tin bổ sung, vui lòng thử lại");
    const auto body = readBody(r);
    // A body that is not a JSON object is stored as "" and still answers SUCCESS.
    l->fourPointOne = body ? body->dump() : std::string();
    l->lastStep = "4-1";
    return envelope(200, "SUCCESS", "00", "Thành công");
  }
  if (post && call == "stepFourSubmit") {
    if (servicesCase(l) == '4') return envelope(200, "FAIL", "LEAD-12", "Chưa cập nhật được thông tin dịch vụ, vui lòng thử lại");
    const auto body = readBody(r);
    l->fourPointTwo = body ? body->dump() : std::string();
    l->lastStep = "4-2";
    return envelope(200, "SUCCESS", "00", "Thành công");
  }
  if (get && call == "cardInfo") {
    const char sc = servicesCase(l);
    // Page 4.2's case picks the card list: '1' one card, '2' none, any other the default two
    // cards.
    return answer(200, sc == '1' ? "lead/card_info_one" : sc == '2' ? "lead/card_info_none" : "lead/card_info");
  }
  if (get && call == "daoInfo") {
    const QString code =
        QUrlQuery(QString::fromUtf8(query)).queryItemValue(QStringLiteral("daoNumber"), QUrl::FullyDecoded);
    // An unknown code gives an empty name from demoSalesAgent, which becomes the DAO-01 failure.
    const std::string name = demoSalesAgent(code.toStdString());
    if (name.empty()) return envelope(200, "FAIL", "DAO-01", "Mã nhân viên không tồn tại");
    return answer(200, "lead/dao_info", {{"name", name}, {"code", code.toStdString()}});
  }
  if (get && call == "get-lead") {
    const char tc = stepFourCase(l);
    // Case '5' fails only this lead-data call; other step-four calls for the same lead still
    // answer normally.
    if (tc == '5') return envelope(500, "FAIL", "INTERNAL", "Lỗi hệ thống");
    return answer(200, tc == '2' ? "lead/lead_info_41_current_address" : tc == '3' ? "lead/lead_info_41_unknown_codes" : "lead/lead_info_41",
                  {{"id", l->id}, {"phone", l->phone}, {"pid", l->pid}, {"fullName", demoName(l->pid)}});
  }
  if (get && call == "leadInfo") {
    const char sc = servicesCase(l);
    if (sc == '3') return envelope(500, "FAIL", "INTERNAL", "Lỗi hệ thống");
    return answer(200, sc == '1' ? "lead/lead_info_42_card" : sc == '2' ? "lead/lead_info_42_branch" : "lead/lead_info_42",
                  {{"fullName", demoName(l->pid)},
                   {"type", l->type},
                   {"phone", l->phone},
                   {"accountNumber", l->accountNumber.empty() ? l->phone : l->accountNumber},
                   {"nameInCard", demoName(l->pid)}});
  }
  if (post && call == "registerOTP") {
    // Each call replaces the lead's session, so only the most recent final OTP session is accepted
    // by confirmOTP below.
    l->session = session();
    sessions_.insert(QString::fromStdString(l->session), QString::fromStdString(l->phone));
    return answer(200, "lead/final_otp_sent", {{"session", l->session}, {"phone", l->phone}});
  }
  if (post && call == "confirmOTP") {
    const auto body = readBody(r);
    if (!body) return badRequest();
    const std::string sessionToConfirmed = textOf(*body, "sessionToConfirmed");
    // The private confirmation checks against the lead's own session rather than sessions_, and an
    // empty session never matches.
    if (sessionToConfirmed.empty() || sessionToConfirmed != l->session)
      return envelope(200, "FAIL", "OTP-02", "Phiên xác thực không tồn tại hoặc đã hết hạn");
    if (textOf(*body, "otp") != otp_) return envelope(200, "FAIL", "OTP-01", "Mã OTP không chính xác");
    l->lastStep = "5";
    if (finishWithoutData_) return answer(200, "lead/finish_no_data");
    return answer(200, "lead/finish",
                  {{"accountNumber", l->accountNumber.empty() ? l->phone : l->accountNumber},
                   {"phone", l->phone},
                   {"transactionId", "TXN" + std::to_string(std::hash<std::string>{}(l->pid) % 1000000)},
                   {"sessionId", "SES" + std::to_string(std::hash<std::string>{}(l->phone) % 1000000)},
                   {"fullName", demoName(l->pid)}});
  }
  return envelope(404, "FAIL", "NOT_FOUND", "Không tìm thấy");
}

std::optional<Answer> StandinService::faceVerdict() {
  // Empty queue means accepted; otherwise one verdict is used up, and Accept also gives nullopt so
  // the caller sends its normal answer.
  if (faceVerdicts_.isEmpty()) return std::nullopt;
  switch (faceVerdicts_.takeFirst()) {
    case FaceVerdict::Accept: return std::nullopt;
    case FaceVerdict::Refuse:
      return json(200, literalAnswer("partner/refused", {{"statusCode", 3}, {"message", "Face is not live"}}));
    case FaceVerdict::WithoutStatusCode: return json(200, literalAnswer("partner/face_without_status"));
  }
  // Reached only for a value outside the three enumerators; it is treated as accepted.
  return std::nullopt;
}

Answer StandinService::partner(const RecordedRequest& r, const QByteArray& path, const QByteArray& query) {
  auto refused = [](int http, int statusCode, const char* message) {
    return json(http, literalAnswer("partner/refused", {{"statusCode", statusCode}, {"message", message}}));
  };
  // Checks run in order (method, token and CSRF header, channel), so a GET with a bad token still
  // gets 404 rather than 401.
  if (r.method != "POST") return refused(404, 404, "Not found");
  // The CSRF header only has to be present and non-empty; its value is never compared.
  if (r.header("TokenKey") != partnerToken_ || r.header("x-csrf-token").isEmpty())
    return refused(401, 401, "Unauthorized");
  if (r.header("ChannelType") != "Web") return refused(400, 400, "Unknown channel type");
  const QUrlQuery q(QString::fromUtf8(query));
  const auto part = firstPart(r);
  if (path == "rest/v1/services/liveness") {
    if (q.queryItemValue(QStringLiteral("action")) != QLatin1String("verify") ||
        q.queryItemValue(QStringLiteral("sourceType")) != QLatin1String("CardService"))
      return refused(400, 3, "Unknown liveness action");
    // A refused file gets HTTP 200 with statusCode 2, not an HTTP error, and does not use up a
    // face verdict.
    if (!part || part->name != "filename" || part->fileName != "liveness_card.jpeg" || !isJpeg(part->content))
      return refused(200, 2, "Invalid face image");
    if (auto judged = faceVerdict()) return *judged;
    return json(200, literalAnswer("partner/face_image"));
  }
  if (path != "rest/v1/services/parse") return refused(404, 404, "Not found");
  const QString type = q.queryItemValue(QStringLiteral("parseType"));
  if (type == "RegisterFaceId") {
    // The face id type is always in the path, empty when the host set none.
    if (!q.hasQueryItem(QStringLiteral("faceIdType"))) return refused(400, 3, "Missing faceIdType");
    if (!part || part->name != "video" || !isVideo(part->content)) return refused(200, 2, "Invalid video");
    if (auto judged = faceVerdict()) return *judged;
    // Face ids take serial_, shared with the lead requestIds, so they rise across both services.
    return json(200, literalAnswer("partner/face_video", {{"faceId", "FACE-" + std::to_string(serial_++)},
                                                          {"faceIdType", q.queryItemValue(QStringLiteral("faceIdType"),
                                                                                          QUrl::FullyDecoded)
                                                                             .toStdString()}}));
  }
  if (type == "LegalIdFront" || type == "LegalIdBack") {
    // "&sourceType=" is only ever "CardService" (the "OPEN_CARD" flow).
    if (q.hasQueryItem(QStringLiteral("sourceType")) && q.queryItemValue(QStringLiteral("sourceType")) != "CardService")
      return refused(400, 400, "Unknown source type");
    const bool front = type == "LegalIdFront";
    if (!part || part->name != "image" || part->fileName != (front ? "front.jpeg" : "back.jpeg") ||
        !isJpeg(part->content))
      return refused(200, 2, "Invalid card image");
    // The face id type the host configured picks a refusal or an answer without "statusCode".
    const QString faceIdType = q.queryItemValue(QStringLiteral("faceIdType"));
    // Each refusal value refuses only its own side: REFUSE_BACK on a front image gives the normal
    // front answer.
    if (faceIdType == (front ? "REFUSE_FRONT" : "REFUSE_BACK")) return refused(200, 3, "Card image not accepted");
    if (faceIdType == "NO_STATUS") return json(200, literalAnswer("partner/no_status"));
    return json(200, literalAnswer(front ? "partner/front" : "partner/back"));
  }
  return refused(400, 3, "Unknown parse type");
}

}  // namespace ekyc::standin
