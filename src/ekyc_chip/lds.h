#pragma once
// The files of the chip's logical data structure and their parsers: EF.COM
// (which data groups exist), DG1 (the MRZ), DG2 (the face image), DG13 (the
// personal data of the Vietnamese citizen ID card) and EF.SOD's security
// object (the hash of every data group).  All parsing goes through the
// BER-TLV reader and refuses what does not fit its container.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bytes.h"
#include "result.h"

namespace ekyc::chip {

// File identifiers and the data-group numbers they carry.
constexpr uint16_t kFidCardAccess = 0x011C;
constexpr uint16_t kFidCom = 0x011E;
constexpr uint16_t kFidSod = 0x011D;
inline uint16_t dataGroupFid(int dg) { return uint16_t(0x0100 + dg); }
// Tag of a data group's outer object (DG1 = 61, DG2 = 75, DG13 = 6D, ...); 0 when unknown.
uint8_t dataGroupTag(int dg);
// Data-group number of an outer tag; 0 when unknown.
int dataGroupOfTag(uint32_t tag);
// "EF.COM", "EF.SOD", "DG2", ...
std::string fileName(uint16_t fid);

struct ComFile {
  std::string ldsVersion, unicodeVersion;
  std::vector<int> dataGroups;  // in the order listed
};
Result<ComFile> parseCom(ByteView file);

// The MRZ of DG1, split into fields (TD1, TD2 and TD3 layouts).
struct MrzData {
  std::string format;  // "TD1", "TD2", "TD3"
  std::string documentCode, issuingState, documentNumber, optionalData1, optionalData2;
  std::string dateOfBirth, sex, dateOfExpiry, nationality;
  std::string primaryIdentifier, secondaryIdentifier;  // surname(s), given name(s)
  bool checkDigitsValid = false;
  std::string raw;
};
Result<MrzData> parseMrzText(std::string_view mrz);
Result<MrzData> parseDg1(ByteView file);

enum class ImageFormat { Jpeg, Jpeg2000, Unknown };
const char* imageFormatName(ImageFormat f);

// The face image of DG2, with the size its record header gives.
struct FaceImage {
  ImageFormat format = ImageFormat::Unknown;
  Bytes data;
  int width = 0, height = 0;  // from the record header (0 when not given)
};
Result<FaceImage> parseDg2(ByteView file);

struct DecodedImage {
  int width = 0, height = 0;
  Bytes rgb;  // width * height * 3
};
// Decodes a JPEG (libjpeg-turbo) or JPEG 2000 (OpenJPEG) picture; images
// over 16 Mpixel are refused.
Result<DecodedImage> decodeFaceImage(ImageFormat format, ByteView data);

// The personal data of DG13: a sequence of (index, text) items.
struct PersonalItem {
  int index = 0;
  std::vector<std::string> texts;
};
struct PersonalData {
  std::string idNumber, fullName, dateOfBirth, sex, nationality, ethnicity, religion;
  std::string placeOfOrigin, placeOfResidence, identifyingMarks, dateOfIssue, dateOfExpiry;
  std::string fatherName, motherName, spouseName, oldIdNumber;
  // Items whose index has no field here (later card generations), kept as read.
  std::vector<PersonalItem> otherItems;
};
Result<PersonalData> parseDg13(ByteView file);

// The LDS security object inside EF.SOD.
struct SecurityObject {
  std::string hashAlgorithm;   // OpenSSL digest name, "SHA256", ...
  std::map<int, Bytes> hashes; // data-group number -> hash
};
Result<SecurityObject> parseSecurityObject(ByteView der);
// EF.SOD (tag 77) -> the DER CMS ContentInfo inside.
Result<ByteView> sodContentInfo(ByteView file);
// EF.SOD -> the security object, through the CMS structure (not verified here).
Result<SecurityObject> parseSod(ByteView file);

}  // namespace ekyc::chip
