#pragma once
// The key that opens the chip: document number, date of birth and date of
// expiry as printed in the MRZ, each with its 7-3-1 check digit.
#include <optional>
#include <string>
#include <string_view>

#include "bytes.h"
#include "result.h"

namespace ekyc::chip {

// 7-3-1 check digit of MRZ characters (0-9, A-Z, '<'); -1 for any other character.
int mrzCheckDigit(std::string_view text);
// True when text is digits / letters / '<' only.
bool isMrzText(std::string_view text);

class MrzKey {
public:
  // Document number (letters, digits; at least 1 character), dates as YYMMDD.
  // On the citizen ID card the document number is the last 9 digits of the
  // 12-digit ID number; a 12-digit number is accepted and shortened.
  static Result<MrzKey> make(std::string_view documentNumber, std::string_view dateOfBirth,
                             std::string_view dateOfExpiry);
  // "DOCNO,DOB,EXPIRY"; a date may carry its check digit as a 7th digit, which is then checked.
  static Result<MrzKey> parse(std::string_view text);
  // The 24-character MRZ information (9-character number, dates, three check
  // digits), every check digit verified.
  static Result<MrzKey> fromInformation(std::string_view information);

  MrzKey(const MrzKey&) = default;
  MrzKey& operator=(const MrzKey&) = default;
  MrzKey(MrzKey&&) noexcept = default;
  MrzKey& operator=(MrzKey&&) noexcept = default;
  ~MrzKey();

  const std::string& documentNumber() const { return documentNumber_; }
  const std::string& dateOfBirth() const { return dateOfBirth_; }
  const std::string& dateOfExpiry() const { return dateOfExpiry_; }

  // Document number (padded to 9 with '<') + check digit + date of birth +
  // check digit + date of expiry + check digit: the input of the key seed.
  std::string information() const;
  // First 16 bytes of SHA-1 over information().
  SecretBytes keySeed() const;

private:
  MrzKey() = default;
  std::string documentNumber_, dateOfBirth_, dateOfExpiry_;
};

}  // namespace ekyc::chip
