/*
 * Parses the chip's LDS files into the structs of lds.h: the data-group list of EF.COM, the MRZ of
 * DG1 split by its TD1, TD2 or TD3 layout, the indexed personal items of DG13, and the hash list
 * of EF.SOD reached through OpenSSL's CMS parser. Each parser first unwraps one outer TLV and
 * checks its tag, then walks the children with TlvReader or findChild and returns an error when
 * the structure does not fit. MRZ check-digit failures do not reject the MRZ; they are recorded in
 * checkDigitsValid. One table maps data-group numbers to their outer tags in both directions.
 */
#include "lds.h"

#include <openssl/cms.h>

#include <algorithm>
#include <cstdio>

#include "mrz_key.h"
#include "tlv.h"

namespace ekyc::chip {
namespace {

struct DgTag {
  int dg;
  uint8_t tag;
};
// The one table behind both lookups below; DG1 to DG16 map to 61, 75 and then 63 through 70.
constexpr DgTag kDgTags[] = {{1, 0x61}, {2, 0x75}, {3, 0x63}, {4, 0x76}, {5, 0x65}, {6, 0x66},
                             {7, 0x67}, {8, 0x68}, {9, 0x69}, {10, 0x6A}, {11, 0x6B}, {12, 0x6C},
                             {13, 0x6D}, {14, 0x6E}, {15, 0x6F}, {16, 0x70}};

// The raw bytes are viewed as chars and passed through sanitizeUtf8 before they become a field.
std::string asText(ByteView v) { return sanitizeUtf8(std::string_view(reinterpret_cast<const char*>(v.data()), v.size())); }

Error bad(std::string what) { return Error{ErrorKind::BadData, std::move(what)}; }

// Fillers become blanks, the ends are trimmed and inner runs squeezed, so "ANNA<<MARIA<<<" becomes
// "ANNA MARIA".
std::string mrzName(std::string_view s) {
  std::string out(s);
  std::replace(out.begin(), out.end(), '<', ' ');
  while (!out.empty() && out.back() == ' ') out.pop_back();
  while (!out.empty() && out.front() == ' ') out.erase(out.begin());
  // Runs of fillers between names become one blank.
  std::string squeezed;
  for (char c : out)
    if (!(c == ' ' && !squeezed.empty() && squeezed.back() == ' ')) squeezed.push_back(c);
  return squeezed;
}

// The first "<<" separates the primary from the secondary identifier, e.g. "DOE<<JANE<ANN<<<"
// gives "DOE" and "JANE ANN"; with no "<<" the whole field is the primary identifier.
void splitName(std::string_view field, MrzData& m) {
  size_t sep = field.find("<<");
  m.primaryIdentifier = mrzName(field.substr(0, sep));
  m.secondaryIdentifier = sep == std::string_view::npos ? "" : mrzName(field.substr(sep + 2));
}

// Only trailing fillers are removed; leading and inner ones stay.
std::string stripFiller(std::string_view s) {
  while (!s.empty() && s.back() == '<') s.remove_suffix(1);
  return std::string(s);
}

// A '<' check digit is accepted only over an all-filler field; otherwise the digit must equal the
// 7-3-1 sum, and a character outside the MRZ alphabet fails the field.
bool digitOk(std::string_view field, char digit) {
  if (digit == '<') return std::all_of(field.begin(), field.end(), [](char c) { return c == '<'; });
  int cd = mrzCheckDigit(field);
  return cd >= 0 && digit == char('0' + cd);
}

}  // namespace

// Linear search of kDgTags; any number outside 1 to 16 gives 0.
uint8_t dataGroupTag(int dg) {
  for (auto d : kDgTags)
    if (d.dg == dg) return d.tag;
  return 0;
}

int dataGroupOfTag(uint32_t tag) {
  for (auto d : kDgTags)
    if (d.tag == tag) return d.dg;
  return 0;
}

// Identifiers 0101 to 0110 name DG1 to DG16; any other value becomes four upper-case hex digits,
// which fit in buf with the terminator.
std::string fileName(uint16_t fid) {
  if (fid == kFidCom) return "EF.COM";
  if (fid == kFidSod) return "EF.SOD";
  if (fid == kFidCardAccess) return "EF.CardAccess";
  if (fid > 0x0100 && fid <= 0x0110) return "DG" + std::to_string(fid - 0x0100);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", fid);
  return buf;
}

Result<ComFile> parseCom(ByteView file) {
  auto outer = parseSingleTlv(file);
  if (!outer) return outer.error();
  if (outer->tag != 0x60) return bad("EF.COM: not an EF.COM object");
  ComFile com;
  TlvReader r(outer->value);
  bool haveList = false;
  // Children other than the two versions and the tag list are skipped; a malformed child ends
  // parsing with its error.
  while (!r.atEnd()) {
    auto t = r.next();
    if (!t) return t.error();
    if (t->tag == 0x5F01) com.ldsVersion = asText(t->value);
    else if (t->tag == 0x5F36) com.unicodeVersion = asText(t->value);
    else if (t->tag == 0x5C) {
      haveList = true;
      // Each byte of the tag list is one data-group tag; unknown tags and repeats are dropped, so
      // the list keeps first-seen order.
      for (uint8_t tag : t->value)
        if (int dg = dataGroupOfTag(tag); dg && std::find(com.dataGroups.begin(), com.dataGroups.end(), dg) == com.dataGroups.end())
          com.dataGroups.push_back(dg);
    }
  }
  // An object without tag 5C fails even if the versions were read, while an empty 5C passes with
  // no data groups.
  if (!haveList) return bad("EF.COM: no tag list");
  return com;
}

Result<MrzData> parseMrzText(std::string_view s) {
  MrzData m;
  m.raw = std::string(s);
  if (!isMrzText(s)) return bad("DG1: MRZ holds characters outside 0-9 A-Z <");
  // f(at, len) slices the MRZ; every offset used in each branch lies inside the length that branch
  // checks (90, 88 or 72).
  auto f = [&](size_t at, size_t len) { return s.substr(at, len); };
  bool ok = true;
  // TD1 has three 30-character lines: number at 5 with its digit at 14 and optional data at 15 to
  // 29, then dates, sex, nationality and optional data 2, then the name.
  if (s.size() == 90) {
    m.format = "TD1";
    m.documentCode = stripFiller(f(0, 2));
    m.issuingState = stripFiller(f(2, 3));
    std::string_view docField = f(5, 9);
    char docDigit = s[14];
    std::string_view opt1 = f(15, 15);
    // With docField "123456789", digit '<' and optional data "0123<<<<<<<<<<<", rest is "0123",
    // the full number "123456789012" is checked against '3', and optional data 1 ends up empty.
    if (docDigit == '<' && opt1.front() != '<') {
      // A number longer than 9 characters goes on in the optional data, its
      // check digit last before the filler.
      size_t end = opt1.find('<');
      // Because opt1 starts with a non-filler, rest holds at least one character, so rest.back()
      // and the size - 1 slice are defined.
      std::string_view rest = opt1.substr(0, end == std::string_view::npos ? opt1.size() : end);
      std::string full = std::string(docField) + std::string(rest.substr(0, rest.size() - 1));
      ok &= digitOk(full, rest.back());
      m.documentNumber = stripFiller(full);
      // The slice starts with the fillers after the cut number, so the loop below also strips them
      // from the front.
      m.optionalData1 = stripFiller(opt1.substr(rest.size()));
      while (!m.optionalData1.empty() && m.optionalData1.front() == '<') m.optionalData1.erase(m.optionalData1.begin());
    } else {
      ok &= digitOk(docField, docDigit);
      m.documentNumber = stripFiller(docField);
      m.optionalData1 = stripFiller(opt1);
    }
    m.dateOfBirth = std::string(f(30, 6));
    ok &= digitOk(f(30, 6), s[36]);
    m.sex = std::string(f(37, 1));
    m.dateOfExpiry = std::string(f(38, 6));
    ok &= digitOk(f(38, 6), s[44]);
    m.nationality = stripFiller(f(45, 3));
    m.optionalData2 = stripFiller(f(48, 11));
    // The composite digit at 59 covers positions 5 to 29, both dates with their digits and
    // optional data 2, leaving out sex and nationality.
    std::string composite = std::string(f(5, 25)) + std::string(f(30, 7)) + std::string(f(38, 7)) + std::string(f(48, 11));
    ok &= digitOk(composite, s[59]);
    splitName(f(60, 30), m);
  } else if (s.size() == 88 || s.size() == 72) {
    // TD3 has two 44-character lines and TD2 two of 36; the name fills line one after the code and
    // state, and line two has the same layout up to its position 27.
    bool td3 = s.size() == 88;
    size_t line = td3 ? 44 : 36;
    m.format = td3 ? "TD3" : "TD2";
    m.documentCode = stripFiller(f(0, 2));
    m.issuingState = stripFiller(f(2, 3));
    splitName(f(5, line - 5), m);
    std::string_view l2 = s.substr(line);
    m.documentNumber = stripFiller(l2.substr(0, 9));
    ok &= digitOk(l2.substr(0, 9), l2[9]);
    m.nationality = stripFiller(l2.substr(10, 3));
    m.dateOfBirth = std::string(l2.substr(13, 6));
    ok &= digitOk(l2.substr(13, 6), l2[19]);
    m.sex = std::string(l2.substr(20, 1));
    m.dateOfExpiry = std::string(l2.substr(21, 6));
    ok &= digitOk(l2.substr(21, 6), l2[27]);
    // TD3 carries 14 characters of optional data with their own digit at 42 and the composite at
    // 43; TD2 has 7 optional characters, no digit of their own, and the composite at 35.
    if (td3) {
      m.optionalData1 = stripFiller(l2.substr(28, 14));
      ok &= digitOk(l2.substr(28, 14), l2[42]);
      // Number with digit (0 to 9), birth date with digit (13 to 19), and expiry through the
      // optional-data digit (21 to 42).
      std::string composite = std::string(l2.substr(0, 10)) + std::string(l2.substr(13, 7)) + std::string(l2.substr(21, 22));
      ok &= digitOk(composite, l2[43]);
    } else {
      m.optionalData1 = stripFiller(l2.substr(28, 7));
      std::string composite = std::string(l2.substr(0, 10)) + std::string(l2.substr(13, 7)) + std::string(l2.substr(21, 14));
      ok &= digitOk(composite, l2[35]);
    }
  } else {
    return bad("DG1: MRZ of " + std::to_string(s.size()) + " characters");
  }
  // An unspecified sex written as '<' is reported as "X".
  if (m.sex == "<") m.sex = "X";
  // Bad check digits only clear this flag; the parsed fields are still returned.
  m.checkDigitsValid = ok;
  return m;
}

Result<MrzData> parseDg1(ByteView file) {
  auto outer = parseSingleTlv(file);
  if (!outer) return outer.error();
  if (outer->tag != 0x61) return bad("DG1: not a DG1 object");
  auto mrz = findChild(outer->value, 0x5F1F);
  if (!mrz) return bad("DG1: no MRZ object");
  // The bytes of object 5F1F are taken directly as the MRZ text.
  return parseMrzText(std::string_view(reinterpret_cast<const char*>(mrz->value.data()), mrz->value.size()));
}

// ---------------------------------------------------------------- DG13

namespace {

// ASN.1 universal string types: UTF8String, PrintableString, IA5String, BMPString, T61String and
// VisibleString.
bool isStringTag(uint32_t tag) {
  return tag == 0x0C || tag == 0x13 || tag == 0x16 || tag == 0x1E || tag == 0x14 || tag == 0x1A;
}

std::string stringValue(const Tlv& t) {
  // BMPString holds UTF-16BE and is converted; every other string type goes through asText.
  if (t.tag == 0x1E) return utf16beToUtf8(t.value);
  return asText(t.value);
}

// Texts of a sequence made of strings only (a nested pair such as the
// parents' names); nullopt when it holds anything else.
std::optional<std::vector<std::string>> stringLeaves(ByteView value, int depth) {
  std::vector<std::string> out;
  TlvReader r(value);
  while (!r.atEnd()) {
    auto t = r.next();
    if (!t) return std::nullopt;
    if (isStringTag(t->tag)) out.push_back(stringValue(*t));
    else if (t->tag == 0x30 && depth < 2) {
      auto inner = stringLeaves(t->value, depth + 1);
      if (!inner) return std::nullopt;
      out.insert(out.end(), inner->begin(), inner->end());
    } else return std::nullopt;
  }
  return out;
}

// An item is a SEQUENCE { INTEGER index, text or sequences of texts ... }.
std::optional<PersonalItem> asItem(const Tlv& seq) {
  TlvReader r(seq.value);
  if (r.atEnd()) return std::nullopt;
  auto first = r.next();
  if (!first || first->tag != 0x02) return std::nullopt;
  auto index = tlvUnsigned(first->value);
  // A sequence whose first INTEGER is unreadable or above 1000 is not an item.
  if (!index || *index > 1000) return std::nullopt;
  // The texts start right after the whole INTEGER TLV, header included, which makes its size the
  // offset into seq.value.
  size_t used = first->whole.size();
  auto texts = stringLeaves(seq.value.subspan(used), 0);
  if (!texts) return std::nullopt;
  return PersonalItem{int(*index), std::move(*texts)};
}

Status collectItems(ByteView value, int depth, std::vector<PersonalItem>& out) {
  // The walk is depth-first; a SEQUENCE that reads as an item is taken whole and not searched,
  // other constructed objects are searched down to depth 8, and primitive objects outside items
  // are ignored.
  if (depth > 8) return bad("DG13: nested too deeply");
  TlvReader r(value);
  while (!r.atEnd()) {
    auto t = r.next();
    if (!t) return t.error();
    if (t->tag == 0x30) {
      if (auto item = asItem(*t)) { out.push_back(std::move(*item)); continue; }
    }
    if (t->constructed) {
      if (auto s = collectItems(t->value, depth + 1, out); !s) return s;
    }
  }
  return {};
}

// Empty texts are skipped and the rest joined by single spaces, so {"", "A", "B"} gives "A B".
std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const auto& t : texts) {
    if (t.empty()) continue;
    if (!out.empty()) out += ' ';
    out += t;
  }
  return out;
}

}  // namespace

Result<PersonalData> parseDg13(ByteView file) {
  auto outer = parseSingleTlv(file);
  if (!outer) return outer.error();
  if (outer->tag != 0x6D) return bad("DG13: not a DG13 object");
  std::vector<PersonalItem> items;
  if (auto s = collectItems(outer->value, 0, items); !s) return s.error();
  // A DG13 with no recognisable item is an error rather than an empty result.
  if (items.empty()) return bad("DG13: no items");
  PersonalData p;
  for (auto& item : items) {
    std::string text = joined(item.texts);
    // Items are applied in order, so a later item with the same index overwrites the earlier
    // value.
    switch (item.index) {
      case 1: p.idNumber = text; break;
      case 2: p.fullName = text; break;
      case 3: p.dateOfBirth = text; break;
      case 4: p.sex = text; break;
      case 5: p.nationality = text; break;
      case 6: p.ethnicity = text; break;
      case 7: p.religion = text; break;
      case 8: p.placeOfOrigin = text; break;
      case 9: p.placeOfResidence = text; break;
      case 10: p.identifyingMarks = text; break;
      case 11: p.dateOfIssue = text; break;
      case 12: p.dateOfExpiry = text; break;
      case 13:
        // Father and mother stay separate texts rather than joined; with three or more texts the
        // whole item also goes to otherItems.
        if (item.texts.size() >= 1) p.fatherName = item.texts[0];
        if (item.texts.size() >= 2) p.motherName = item.texts[1];
        if (item.texts.size() > 2) p.otherItems.push_back(item);
        break;
      case 14: p.spouseName = text; break;
      case 15:
        // The old 9-digit ID number on the generation that has it here;
        // anything else at this index is kept as read.
        if (text.size() == 9 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
          p.oldIdNumber = text;
        else
          p.otherItems.push_back(item);
        break;
      // Index 0, indexes above 15 and any other unlisted index land here.
      default: p.otherItems.push_back(std::move(item)); break;
    }
  }
  return p;
}

// ---------------------------------------------------------------- EF.SOD

namespace {

struct DigestOid {
  const char* der;  // OID content bytes in hex
  const char* name;
};
// Matched against toHex of the OID content bytes; the names are what hashAlgorithm reports.
constexpr DigestOid kDigests[] = {{"2B0E03021A", "SHA1"},
                                  {"608648016503040204", "SHA224"},
                                  {"608648016503040201", "SHA256"},
                                  {"608648016503040202", "SHA384"},
                                  {"608648016503040203", "SHA512"}};

}  // namespace

// The sequence is read as version, digest AlgorithmIdentifier, then the hash list; anything after
// the list is not read.
Result<SecurityObject> parseSecurityObject(ByteView der) {
  auto seq = parseSingleTlv(der);
  if (!seq) return seq.error();
  if (seq->tag != 0x30) return bad("security object: not a SEQUENCE");
  TlvReader r(seq->value);
  auto version = r.next();
  // Only the tag of the version is checked, not its value.
  if (!version || version->tag != 0x02) return bad("security object: no version");
  auto algo = r.next();
  if (!algo || algo->tag != 0x30) return bad("security object: no hash algorithm");
  auto oid = findChild(algo->value, 0x06);
  if (!oid) return bad("security object: no algorithm identifier");
  SecurityObject so;
  std::string oidHex = toHex(oid->value);
  for (auto d : kDigests)
    if (oidHex == d.der) so.hashAlgorithm = d.name;
  // An unlisted digest gives Unsupported rather than BadData, so callers can tell a well-formed
  // but unhandled object from a broken one.
  if (so.hashAlgorithm.empty()) return Error{ErrorKind::Unsupported, "security object: unknown hash algorithm"};
  auto list = r.next();
  if (!list || list->tag != 0x30) return bad("security object: no hash list");
  TlvReader items(list->value);
  while (!items.atEnd()) {
    auto item = items.next();
    if (!item || item->tag != 0x30) return bad("security object: bad hash entry");
    TlvReader fields(item->value);
    auto number = fields.next();
    auto hash = fields.next();
    // Each entry needs an INTEGER data-group number followed by an OCTET STRING hash; further
    // fields in an entry are not read.
    if (!number || number->tag != 0x02 || !hash || hash->tag != 0x04) return bad("security object: bad hash entry");
    auto dg = tlvUnsigned(number->value);
    if (!dg || *dg < 1 || *dg > 16) return bad("security object: data-group number out of range");
    // A data group hashed twice rejects the whole object rather than keeping either value.
    if (so.hashes.count(int(*dg))) return bad("security object: data group listed twice");
    // The hash is copied, so the result does not point into der.
    so.hashes[int(*dg)] = Bytes(hash->value.begin(), hash->value.end());
  }
  return so;
}

Result<ByteView> sodContentInfo(ByteView file) {
  auto outer = parseSingleTlv(file);
  if (!outer) return outer.error();
  if (outer->tag != 0x77) return bad("EF.SOD: not an EF.SOD object");
  // The view points into file and is valid only while those bytes live.
  return outer->value;
}

Result<SecurityObject> parseSod(ByteView file) {
  auto ci = sodContentInfo(file);
  if (!ci) return ci.error();
  // d2i_CMS_ContentInfo advances its pointer argument, so a copy is passed and ci stays unchanged.
  const unsigned char* p = ci->data();
  CMS_ContentInfo* cms = d2i_CMS_ContentInfo(nullptr, &p, long(ci->size()));
  if (!cms) return bad("EF.SOD: not a CMS structure");
  Result<SecurityObject> out = bad("EF.SOD: no signed content");
  // Only SignedData is searched; CMS_get0_content yields its encapsulated content, the DER
  // security object.
  if (OBJ_obj2nid(CMS_get0_type(cms)) == NID_pkcs7_signed) {
    ASN1_OCTET_STRING** content = CMS_get0_content(cms);
    if (content && *content)
      out = parseSecurityObject(ByteView(ASN1_STRING_get0_data(*content), size_t(ASN1_STRING_length(*content))));
  }
  // Every path after a successful d2i reaches this free.
  CMS_ContentInfo_free(cms);
  return out;
}

}  // namespace ekyc::chip
