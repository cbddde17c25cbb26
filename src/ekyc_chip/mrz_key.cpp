/*
 * Builds and checks the access key from the document number, date of birth and date of expiry.
 * parse and fromInformation verify any check digits they are given and then pass the fields to
 * make, which normalises and validates them into the stored key. information() rebuilds the MRZ
 * information string with freshly computed check digits, and keySeed() hashes it with SHA-1 and
 * keeps 16 bytes. The stored fields and intermediate copies are wiped after use and on
 * destruction.
 */
#include "mrz_key.h"

#include <algorithm>
#include <cctype>

#include "crypto.h"

namespace ekyc::chip {
namespace {

// Digits count 0 to 9, letters 10 to 35 and the filler 0; -1 marks a character outside the
// alphabet.
int mrzValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c == '<') return 0;
  return -1;
}

// Only the shape is checked: six digits, month 01 to 12 and day 01 to 31; the year and the month's
// length are not.
bool validDate(std::string_view d) {
  if (d.size() != 6 || !std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  int month = (d[2] - '0') * 10 + (d[3] - '0');
  int day = (d[4] - '0') * 10 + (d[5] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

std::string trim(std::string_view s) {
  while (!s.empty() && std::isspace(uint8_t(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(uint8_t(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

int mrzCheckDigit(std::string_view text) {
  static const int weights[3] = {7, 3, 1};
  int sum = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    int v = mrzValue(text[i]);
    if (v < 0) return -1;
    // For "520727": 5*7 + 2*3 + 0*1 + 7*7 + 2*3 + 7*1 = 103, so the digit is 3; an empty text
    // gives 0.
    sum += v * weights[i % 3];
  }
  return sum % 10;
}

bool isMrzText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return mrzValue(c) >= 0; });
}

MrzKey::~MrzKey() {
  wipe(documentNumber_);
  wipe(dateOfBirth_);
  wipe(dateOfExpiry_);
}

Result<MrzKey> MrzKey::make(std::string_view documentNumber, std::string_view dateOfBirth,
                            std::string_view dateOfExpiry) {
  std::string doc = trim(documentNumber);
  // Upper-casing comes before the alphabet check, so lower-case letters are accepted.
  std::transform(doc.begin(), doc.end(), doc.begin(), [](char c) { return char(std::toupper(uint8_t(c))); });
  // Filler characters at the end of the printed number are not part of it.
  while (!doc.empty() && doc.back() == '<') doc.pop_back();
  if (doc.empty() || !isMrzText(doc) || doc.size() > 22)
    return Error{ErrorKind::InvalidMrz, "document number must be 1 to 22 letters or digits"};
  // For example "001234567890" is stored as "234567890".
  if (doc.size() == 12 && std::all_of(doc.begin(), doc.end(), [](char c) { return c >= '0' && c <= '9'; }))
    doc = doc.substr(3);  // 12-digit ID number: the chip is keyed by its last 9 digits
  std::string dob = trim(dateOfBirth), exp = trim(dateOfExpiry);
  if (!validDate(dob)) return Error{ErrorKind::InvalidMrz, "date of birth must be YYMMDD"};
  if (!validDate(exp)) return Error{ErrorKind::InvalidMrz, "date of expiry must be YYMMDD"};
  MrzKey key;
  key.documentNumber_ = std::move(doc);
  key.dateOfBirth_ = std::move(dob);
  key.dateOfExpiry_ = std::move(exp);
  return key;
}

Result<MrzKey> MrzKey::parse(std::string_view text) {
  size_t a = text.find(',');
  size_t b = a == std::string_view::npos ? a : text.find(',', a + 1);
  // Exactly two commas are needed; a missing or third comma rejects the text.
  if (b == std::string_view::npos || text.find(',', b + 1) != std::string_view::npos)
    return Error{ErrorKind::InvalidMrz, "expected DOCNO,DOB,EXPIRY"};
  std::string dob = trim(text.substr(a + 1, b - a - 1)), exp = trim(text.substr(b + 1));
  for (auto* d : {&dob, &exp}) {
    // Only 7-character dates are checked here; any other length goes to make, which requires six
    // digits.
    if (d->size() != 7) continue;
    // For "9001011" the digit over "900101" is 63 + 0 + 0 + 7 + 0 + 1 = 71, so 1 matches and the
    // date is cut to "900101".
    if (mrzCheckDigit(d->substr(0, 6)) != (*d)[6] - '0')
      return Error{ErrorKind::InvalidMrz, d == &dob ? "check digit of the date of birth is wrong"
                                                    : "check digit of the date of expiry is wrong"};
    d->pop_back();
  }
  return make(text.substr(0, a), dob, exp);
}

Result<MrzKey> MrzKey::fromInformation(std::string_view info) {
  if (info.size() != 24 || !isMrzText(info)) return Error{ErrorKind::InvalidMrz, "MRZ information must be 24 characters"};
  // Each field's digit follows it: number 0 to 8 with 9, birth 10 to 15 with 16, expiry 17 to 22
  // with 23.
  auto checked = [&](size_t at, size_t len) { return mrzCheckDigit(info.substr(at, len)) == info[at + len] - '0'; };
  if (!checked(0, 9)) return Error{ErrorKind::InvalidMrz, "check digit of the document number is wrong"};
  if (!checked(10, 6)) return Error{ErrorKind::InvalidMrz, "check digit of the date of birth is wrong"};
  if (!checked(17, 6)) return Error{ErrorKind::InvalidMrz, "check digit of the date of expiry is wrong"};
  // The 9-character number still carries its '<' padding here; make strips it.
  return make(info.substr(0, 9), info.substr(10, 6), info.substr(17, 6));
}

std::string MrzKey::information() const {
  std::string doc = documentNumber_;
  while (doc.size() < 9) doc.push_back('<');
  std::string out;
  out.reserve(doc.size() + 15);
  out += doc;
  out.push_back(char('0' + mrzCheckDigit(doc)));
  out += dateOfBirth_;
  out.push_back(char('0' + mrzCheckDigit(dateOfBirth_)));
  out += dateOfExpiry_;
  out.push_back(char('0' + mrzCheckDigit(dateOfExpiry_)));
  return out;
}

SecretBytes MrzKey::keySeed() const {
  std::string info = information();
  Bytes h = digest("SHA1", ByteView(reinterpret_cast<const uint8_t*>(info.data()), info.size()));
  // The information string and full digest are wiped once the 16-byte seed has been copied out.
  wipe(info);
  Bytes seed(h.begin(), h.begin() + std::min<size_t>(16, h.size()));
  wipe(h);
  return SecretBytes(std::move(seed));
}

}  // namespace ekyc::chip
