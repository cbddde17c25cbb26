/*
 * Implements passive authentication of a chip's EF.SOD, along with the CSCA trust store it is
 * checked against. TrustStore::load reads one file or a sorted folder and, by file extension,
 * hands each file to addMasterList or addCertificate; both push parsed X509 objects into Impl,
 * which frees them. verifyPassive opens EF.SOD as a CMS SignedData and parses the LDS security
 * object. It then checks the document signer's signature, compares each supplied data group with
 * its listed hash, and, given a non-empty store, verifies the DS certificate against the store's
 * certificates. A fixed precedence picks the final state, and a coverage note is added for listed
 * data groups that were not supplied.
 */
#include "passive_auth.h"

#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/log.h"
#include "crypto.h"
#include "lds.h"
#include "tlv.h"

namespace ekyc::chip {

// Owns every X509 in certs and frees them on destruction; verifyPassive only borrows them through
// impl().
struct TrustStore::Impl {
  std::vector<X509*> certs;
  ~Impl() {
    for (X509* c : certs) X509_free(c);
  }
};

namespace {

constexpr const char* kLdsSecurityObjectOid = "2.23.136.1.1.1";
constexpr const char* kMasterListOid = "2.23.136.1.1.2";

// These deleters let unique_ptr release OpenSSL objects on every early return below.
struct BioFree { void operator()(BIO* b) const { BIO_free(b); } };
struct CmsFree { void operator()(CMS_ContentInfo* c) const { CMS_ContentInfo_free(c); } };
struct StoreFree { void operator()(X509_STORE* s) const { X509_STORE_free(s); } };
struct StoreCtxFree { void operator()(X509_STORE_CTX* s) const { X509_STORE_CTX_free(s); } };
// Frees the stack and every certificate in it, matching the owned stack that CMS_get1_certs
// returns.
struct CertStackFree { void operator()(STACK_OF(X509)* s) const { sk_X509_pop_free(s, X509_free); } };

// "DG1, DG13"
std::string dataGroupList(const std::vector<int>& dgs) {
  std::string out;
  // An empty vector gives an empty string.
  for (int dg : dgs) out += (out.empty() ? "DG" : ", DG") + std::to_string(dg);
  return out;
}

std::unique_ptr<CMS_ContentInfo, CmsFree> parseCms(ByteView der) {
  const unsigned char* p = der.data();
  // Null when the DER does not parse; d2i reads a single object, and any bytes after it are not
  // looked at.
  return std::unique_ptr<CMS_ContentInfo, CmsFree>(d2i_CMS_ContentInfo(nullptr, &p, long(der.size())));
}

bool contentTypeIs(CMS_ContentInfo* cms, const char* oid) {
  char buf[64];
  const ASN1_OBJECT* type = CMS_get0_eContentType(cms);
  // The 1 flag forces dotted numeric text, so the comparison is against the numeric OID strings
  // above; false when there is no eContentType.
  return type && OBJ_obj2txt(buf, sizeof buf, type, 1) > 0 && std::string(buf) == oid;
}

std::string nameText(const X509_NAME* name) {
  if (!name) return {};
  std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
  // RFC 2253 form, with ESC_MSB cleared so bytes above 0x7F are printed as they are rather than
  // escaped, before sanitizeUtf8 is applied.
  X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
  char* data = nullptr;
  long n = BIO_get_mem_data(bio.get(), &data);
  // n is clamped at zero, so a negative length from BIO_get_mem_data gives an empty string.
  return sanitizeUtf8(std::string(data, size_t(std::max(0L, n))));
}

Bytes readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  // A file that cannot be opened yields an empty buffer, which both add methods reject, so it ends
  // up in skipped_.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TrustStore::TrustStore() : impl_(std::make_unique<Impl>()) {}
TrustStore::~TrustStore() = default;
TrustStore::TrustStore(TrustStore&&) noexcept = default;
TrustStore& TrustStore::operator=(TrustStore&&) noexcept = default;

size_t TrustStore::size() const { return impl_->certs.size(); }

bool TrustStore::addCertificate(ByteView data) {
  size_t before = impl_->certs.size();
  // PEM is tried first and takes every certificate in a bundle; DER is tried only when no PEM
  // block was read.
  std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(data.data(), int(data.size())));
  while (X509* c = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) impl_->certs.push_back(c);
  // The PEM loop ends on an end-of-data error, so the queue is cleared to keep it out of later
  // OpenSSL error reports.
  ERR_clear_error();
  // Example: a file with two PEM certificates adds 2 and returns true without trying DER.
  if (impl_->certs.size() > before) return true;
  const unsigned char* p = data.data();
  if (X509* c = d2i_X509(nullptr, &p, long(data.size()))) {
    impl_->certs.push_back(c);
    return true;
  }
  ERR_clear_error();
  return false;
}

bool TrustStore::addMasterList(ByteView der) {
  // A master list is a CMS SignedData over SEQUENCE { version, SET OF Certificate }.
  // Its certificates are taken as the bank placed them in the store.
  auto cms = parseCms(der);
  // Fails on data that is not CMS or whose content type is not the master-list OID; the CMS
  // signature itself is not checked.
  if (!cms || !contentTypeIs(cms.get(), kMasterListOid)) { ERR_clear_error(); return false; }
  ASN1_OCTET_STRING** content = CMS_get0_content(cms.get());
  if (!content || !*content) return false;
  ByteView list(ASN1_STRING_get0_data(*content), size_t(ASN1_STRING_length(*content)));
  // The content must be one SEQUENCE; its first element, the version, is read but not checked, and
  // the second must be a SET.
  auto seq = parseSingleTlv(list);
  if (!seq || seq->tag != 0x30) return false;
  TlvReader r(seq->value);
  auto version = r.next();
  auto set = r.next();
  if (!version || !set || set->tag != 0x31) return false;
  size_t before = impl_->certs.size();
  TlvReader certs(set->value);
  while (!certs.atEnd()) {
    auto c = certs.next();
    // Stops at the first malformed TLV but keeps certificates already added; an element that is
    // not a valid certificate is skipped.
    if (!c) break;
    const unsigned char* p = c->whole.data();
    // c->whole includes tag and length, because d2i_X509 needs the full DER encoding.
    if (X509* x = d2i_X509(nullptr, &p, long(c->whole.size()))) impl_->certs.push_back(x);
  }
  ERR_clear_error();
  // True only if at least one certificate was added, so a master list with an empty SET counts as
  // unreadable.
  return impl_->certs.size() > before;
}

Result<TrustStore> TrustStore::load(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  TrustStore store;
  auto addFile = [&](const fs::path& p) {
    std::string ext = p.extension().string();
    // Extension matching ignores case: CSCA.PEM is handled like csca.pem.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) { return char(std::tolower(uint8_t(c))); });
    Bytes data = readFile(p);
    bool ok = false;
    if (ext == ".ml") ok = store.addMasterList(data);
    else if (ext == ".pem" || ext == ".crt" || ext == ".cer" || ext == ".der") ok = store.addCertificate(data);
    else return;
    // Only files of a known type that added nothing are recorded; other extensions are ignored
    // silently.
    if (!ok) store.skipped_.push_back(p.filename().string());
  };
  // Errors go into ec rather than throwing, so an inaccessible path falls through to the not-found
  // error.
  if (fs::is_regular_file(path, ec)) {
    addFile(path);
  } else if (fs::is_directory(path, ec)) {
    std::vector<fs::path> files;
    // Listing stops at the first iteration error, keeping the files found so far.
    for (auto it = fs::directory_iterator(path, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
      if (it->is_regular_file(ec)) files.push_back(it->path());
    // Sorting makes the order of certificates independent of directory order.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) addFile(f);
  } else {
    // A folder with no usable files still succeeds, with an empty store that verifyPassive treats
    // like no store.
    return Error{ErrorKind::TrustStore, "trust store not found: " + path};
  }
  // Skipped files are logged but never fail the load.
  for (const auto& s : store.skipped_) EKYC_LOG(Warning) << "chip: trust store file skipped (unreadable): " << s;
  return store;
}

const char* passiveAuthStateName(PassiveAuthState s) {
  switch (s) {
    case PassiveAuthState::Verified: return "verified";
    case PassiveAuthState::DataGroupAltered: return "data_group_altered";
    case PassiveAuthState::SignatureInvalid: return "signature_invalid";
    case PassiveAuthState::UntrustedChain: return "untrusted_chain";
    case PassiveAuthState::NoTrustStoreConfigured: return "no_trust_store_configured";
    case PassiveAuthState::NotPossible: return "not_possible";
  }
  // Reached only for a value outside the enumerators.
  return "unknown";
}

PassiveAuthResult verifyPassive(ByteView efSod, const std::map<int, Bytes>& dataGroups, const TrustStore* trustStore) {
  // r starts as NotPossible, and each early return below keeps that state, setting only detail.
  PassiveAuthResult r;
  auto contentInfo = sodContentInfo(efSod);
  if (!contentInfo) {
    r.detail = "EF.SOD: " + contentInfo.error().message;
    return r;
  }
  auto cms = parseCms(*contentInfo);
  // The outer content type must be signedData.
  if (!cms || OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed) {
    ERR_clear_error();
    r.detail = "EF.SOD is not a CMS SignedData";
    return r;
  }
  if (!contentTypeIs(cms.get(), kLdsSecurityObjectOid)) {
    r.detail = "EF.SOD does not carry an LDS security object";
    return r;
  }
  ASN1_OCTET_STRING** content = CMS_get0_content(cms.get());
  if (!content || !*content) {
    r.detail = "EF.SOD has no signed content";
    return r;
  }
  auto so = parseSecurityObject(ByteView(ASN1_STRING_get0_data(*content), size_t(ASN1_STRING_length(*content))));
  if (!so) {
    r.detail = so.error().message;
    return r;
  }
  r.hashAlgorithm = so->hashAlgorithm;

  // 1. The DS signature over the security object (and its signed attributes).
  std::unique_ptr<STACK_OF(X509), CertStackFree> signers(CMS_get1_certs(cms.get()));
  X509* ds = nullptr;
  STACK_OF(CMS_SignerInfo)* infos = CMS_get0_SignerInfos(cms.get());
  // A signer is sought only when there is exactly one SignerInfo and the message carries
  // certificates; if several certificates match, the last one becomes ds.
  if (infos && sk_CMS_SignerInfo_num(infos) == 1 && signers) {
    CMS_SignerInfo* si = sk_CMS_SignerInfo_value(infos, 0);
    for (int i = 0; i < sk_X509_num(signers.get()); ++i)
      if (CMS_SignerInfo_cert_cmp(si, sk_X509_value(signers.get(), i)) == 0) ds = sk_X509_value(signers.get(), i);
  }
  if (ds) {
    r.signerSubject = nameText(X509_get_subject_name(ds));
    r.signerIssuer = nameText(X509_get_issuer_name(ds));
    // CMS_NO_SIGNER_CERT_VERIFY leaves chain building to step 3, against the trust store;
    // CMS_NOINTERN makes the signer come from signers; CMS_BINARY keeps the content bytes
    // untranslated.
    r.signatureValid = CMS_verify(cms.get(), signers.get(), nullptr, nullptr, nullptr,
                                  CMS_NO_SIGNER_CERT_VERIFY | CMS_BINARY | CMS_NOINTERN) == 1;
    ERR_clear_error();
  }

  // 2. Every data group read against its listed hash.
  bool allMatch = true;
  for (const auto& [dg, bytes] : dataGroups) {
    auto it = so->hashes.find(dg);
    // Each supplied group is digested with the security object's algorithm; a group with no listed
    // hash counts as a mismatch.
    bool match = it != so->hashes.end() && equalConstantTime(digest(so->hashAlgorithm, bytes), it->second);
    r.dataGroupHashes[dg] = match;
    // With no data groups supplied, allMatch stays true.
    allMatch &= match;
  }
  for (const auto& [dg, hash] : so->hashes)
    if (!dataGroups.count(dg)) r.uncoveredDataGroups.push_back(dg);

  // 3. The DS certificate against the CSCAs of the trust store.  Every
  // certificate in the store is an anchor (link certificates included).
  if (ds && trustStore && !trustStore->empty()) {
    r.chainChecked = true;
    std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
    for (X509* c : trustStore->impl().certs) X509_STORE_add_cert(store.get(), c);
    // PARTIAL_CHAIN lets verification end at any store certificate, not only a self-signed root,
    // which is what makes link certificates usable as anchors.
    X509_STORE_set_flags(store.get(), X509_V_FLAG_PARTIAL_CHAIN);
    std::unique_ptr<X509_STORE_CTX, StoreCtxFree> ctx(X509_STORE_CTX_new());
    // No untrusted intermediates are passed, so ds must be issued by a certificate in the store;
    // if setup fails, chainTrusted stays false.
    if (X509_STORE_CTX_init(ctx.get(), store.get(), ds, nullptr) == 1) {
      r.chainTrusted = X509_verify_cert(ctx.get()) == 1;
      if (!r.chainTrusted) r.detail = std::string("DS certificate: ") + X509_verify_cert_error_string(X509_STORE_CTX_get_error(ctx.get()));
    }
    ERR_clear_error();
  }

  // The order sets precedence: a missing signer or bad signature hides altered data groups, and an
  // altered group is reported before any chain result.
  if (!ds) {
    r.state = PassiveAuthState::SignatureInvalid;
    r.detail = "EF.SOD carries no usable document signer certificate";
  } else if (!r.signatureValid) {
    r.state = PassiveAuthState::SignatureInvalid;
    r.detail = "the security object's signature does not verify";
  } else if (!allMatch) {
    r.state = PassiveAuthState::DataGroupAltered;
    std::vector<int> altered;
    for (const auto& [dg, ok] : r.dataGroupHashes)
      if (!ok) altered.push_back(dg);
    // Example: mismatches in DG2 and DG13 give "DG2, DG13 does not match its hash in EF.SOD".
    r.detail = dataGroupList(altered) + " does not match its hash in EF.SOD";
  } else if (!trustStore || trustStore->empty()) {
    r.state = PassiveAuthState::NoTrustStoreConfigured;
    r.detail = "signature and hashes verified; no CSCA trust store configured, so the issuer is not checked";
  } else if (!r.chainTrusted) {
    // detail keeps the OpenSSL reason set during the chain check, or stays empty if the store
    // context could not be set up.
    r.state = PassiveAuthState::UntrustedChain;
  } else {
    r.state = PassiveAuthState::Verified;
    r.detail.clear();
  }
  // A verdict holds only for what was read: say so when the chip has more.
  if (r.signatureValid && !r.uncoveredDataGroups.empty()) {
    std::vector<int> covered;
    // Example: DG1 and DG2 read, DG14 listed but not read, gives "covers DG1, DG2; not read, so
    // not checked: DG14", appended after any existing detail.
    for (const auto& [dg, ok] : r.dataGroupHashes) covered.push_back(dg);
    std::string coverage = "covers " + (covered.empty() ? std::string("no data group") : dataGroupList(covered)) +
                           "; not read, so not checked: " + dataGroupList(r.uncoveredDataGroups);
    r.detail = r.detail.empty() ? coverage : r.detail + "; " + coverage;
  }
  return r;
}

}  // namespace ekyc::chip
