/*
 * Builds a test public key infrastructure and the signed files that depend on it: a self-signed
 * CSCA certificate, a document signer certificate issued by it, EF.SOD and a master list. Each key
 * comes from a SHA-256 digest of a label, so the same label always gives the same key pair. Names,
 * serials and validity are fixed as well. makeTestPki has to run first, because makeSod and
 * makeMasterList sign with the document signer key and certificate it returns. Any failed OpenSSL
 * step throws through check.
 */
#include "test_pki.h"

#include <openssl/bn.h>
#include <openssl/cms.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/obj_mac.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <stdexcept>

#include "ekyc_chip/crypto.h"
#include "ekyc_chip/tlv.h"

namespace ekyc::chip::sim {
namespace {

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test PKI: ") + what);
}

Pkey keyFromLabel(std::string_view label) {
  // The private scalar is the 32-byte digest read big-endian, and the public point is that scalar
  // times the P-256 generator.
  Bytes seed = digest("SHA256", ByteView(reinterpret_cast<const uint8_t*>(label.data()), label.size()));
  BIGNUM* priv = BN_bin2bn(seed.data(), int(seed.size()), nullptr);
  EC_GROUP* group = EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1);
  EC_POINT* pub = EC_POINT_new(group);
  check(priv && group && pub && EC_POINT_mul(group, pub, priv, nullptr, nullptr, nullptr) == 1, "public key");
  unsigned char pubBytes[65];
  // Uncompressed form: one format byte followed by two 32-byte coordinates, 65 bytes in all.
  size_t pubLen = EC_POINT_point2oct(group, pub, POINT_CONVERSION_UNCOMPRESSED, pubBytes, sizeof pubBytes, nullptr);
  OSSL_PARAM_BLD* bld = OSSL_PARAM_BLD_new();
  OSSL_PARAM_BLD_push_utf8_string(bld, OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1", 0);
  OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_PRIV_KEY, priv);
  OSSL_PARAM_BLD_push_octet_string(bld, OSSL_PKEY_PARAM_PUB_KEY, pubBytes, pubLen);
  OSSL_PARAM* params = OSSL_PARAM_BLD_to_param(bld);
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr);
  EVP_PKEY* key = nullptr;
  // Both the private and the public parts are passed in, so the result is a full key pair.
  check(ctx && EVP_PKEY_fromdata_init(ctx) == 1 && EVP_PKEY_fromdata(ctx, &key, EVP_PKEY_KEYPAIR, params) == 1, "key");
  EVP_PKEY_CTX_free(ctx);
  OSSL_PARAM_free(params);
  OSSL_PARAM_BLD_free(bld);
  EC_POINT_free(pub);
  EC_GROUP_free(group);
  // BN_clear_free zeroes the private scalar before freeing it.
  BN_clear_free(priv);
  return Pkey(key, PkeyFree{});
}

void addExt(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // With the issuer in the context, the authority key identifier is taken from the issuer's key.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  check(ext && X509_add_ext(cert, ext, -1) == 1, "extension");
  X509_EXTENSION_free(ext);
}

// Version value 2 means X.509 v3. A null issuer makes the certificate self-signed, with its own
// name as issuer and itself in the extension context.
Cert makeCert(const std::string& subjectCn, const Pkey& key, X509* issuer, const Pkey& issuerKey, long serial, bool ca) {
  X509* c = X509_new();
  X509_set_version(c, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(c), serial);
  X509_NAME* name = X509_NAME_new();
  X509_NAME_add_entry_by_txt(name, "C", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("VN"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Test Issuer"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(subjectCn.c_str()), -1, -1, 0);
  X509_set_subject_name(c, name);
  X509_set_issuer_name(c, issuer ? X509_get_subject_name(issuer) : name);
  X509_NAME_free(name);
  // Fixed validity so certificates from different runs are interchangeable.
  ASN1_TIME_set_string(X509_getm_notBefore(c), "20240101000000Z");
  ASN1_TIME_set_string(X509_getm_notAfter(c), "20491231000000Z");
  X509_set_pubkey(c, key.get());
  X509* iss = issuer ? issuer : c;
  addExt(c, iss, NID_subject_key_identifier, "hash");
  addExt(c, iss, NID_authority_key_identifier, "keyid:always");
  if (ca) {
    // pathlen:0 means this CA may sign only end-entity certificates, such as the document signer.
    addExt(c, iss, NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    addExt(c, iss, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    addExt(c, iss, NID_key_usage, "critical,digitalSignature");
  }
  check(X509_sign(c, issuerKey.get(), EVP_sha256()) > 0, "certificate signature");
  return Cert(c, X509Free{});
}

Bytes signedData(const TestPki& pki, ByteView content, const char* contentOid) {
  BIO* in = BIO_new_mem_buf(content.data(), int(content.size()));
  // CMS_PARTIAL delays signing so the content type can be set first. CMS_final then signs the
  // content read from in, and CMS_BINARY keeps its bytes untranslated. The content stays inside
  // the SignedData.
  CMS_ContentInfo* cms = CMS_sign(pki.ds.get(), pki.dsKey.get(), nullptr, nullptr,
                                  CMS_BINARY | CMS_PARTIAL | CMS_NOSMIMECAP);
  check(cms != nullptr, "CMS");
  ASN1_OBJECT* oid = OBJ_txt2obj(contentOid, 1);
  check(CMS_set1_eContentType(cms, oid) == 1, "content type");
  ASN1_OBJECT_free(oid);
  check(CMS_final(cms, in, nullptr, CMS_BINARY) == 1, "CMS final");
  unsigned char* der = nullptr;
  int n = i2d_CMS_ContentInfo(cms, &der);
  check(n > 0, "CMS encoding");
  Bytes out(der, der + n);
  OPENSSL_free(der);
  CMS_ContentInfo_free(cms);
  BIO_free(in);
  return out;
}

// Hex of the DER OID content bytes for the digest name. Any other name, SHA256 included, falls
// through to the last value.
const char* digestOidHex(std::string_view name) {
  if (name == "SHA1") return "2B0E03021A";
  if (name == "SHA224") return "608648016503040204";
  if (name == "SHA384") return "608648016503040202";
  if (name == "SHA512") return "608648016503040203";
  return "608648016503040201";
}

// The same minimal DER INTEGER as on the card, widened to 64 bits: 0 gives 02 01 00 and 128 gives
// 02 02 00 80.
Bytes derInteger(uint64_t v) {
  Bytes b;
  do { b.insert(b.begin(), uint8_t(v)); v >>= 8; } while (v);
  if (b[0] & 0x80) b.insert(b.begin(), 0);
  return makeTlv(0x02, b);
}

}  // namespace

TestPki makeTestPki(std::string_view label) {
  TestPki p;
  p.cscaKey = keyFromLabel(std::string(label) + " CSCA key");
  p.dsKey = keyFromLabel(std::string(label) + " DS key");
  // The CSCA signs itself with serial 1; the document signer gets serial 2 under the CSCA key.
  p.csca = makeCert(std::string(label) + " CSCA", p.cscaKey, nullptr, p.cscaKey, 1, true);
  p.ds = makeCert(std::string(label) + " DS", p.dsKey, p.csca.get(), p.cscaKey, 2, false);
  return p;
}

Bytes certificateDer(const Cert& cert) {
  unsigned char* der = nullptr;
  int n = i2d_X509(cert.get(), &der);
  // A negative length from i2d_X509 yields empty bytes.
  Bytes out(der, der + std::max(n, 0));
  OPENSSL_free(der);
  return out;
}

std::string certificatePem(const Cert& cert) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, cert.get());
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  std::string out(data, size_t(n));
  BIO_free(bio);
  return out;
}

Bytes makeSod(const TestPki& pki, const std::map<int, Bytes>& dataGroups, std::string_view digestName) {
  Bytes hashes;
  // Adds one SEQUENCE {INTEGER number, OCTET STRING digest} per data group, in the map's ascending
  // number order.
  for (const auto& [dg, bytes] : dataGroups) {
    Bytes h = digest(digestName, bytes);
    Bytes entry = makeTlv(0x30, {derInteger(uint64_t(dg)), makeTlv(0x04, h)});
    hashes.insert(hashes.end(), entry.begin(), entry.end());
  }
  Bytes algorithm = makeTlv(0x30, {makeTlv(0x06, fromHex(digestOidHex(digestName)))});
  // Security object: version 0, the algorithm identifier with no parameters, and the hash list. It
  // is signed and then wrapped in tag 77.
  Bytes so = makeTlv(0x30, {derInteger(0), algorithm, makeTlv(0x30, hashes)});
  return makeTlv(0x77, signedData(pki, so, "2.23.136.1.1.1"));
}

Bytes makeMasterList(const TestPki& signer, const std::vector<Cert>& certificates) {
  Bytes set;
  for (const auto& c : certificates) {
    Bytes der = certificateDer(c);
    set.insert(set.end(), der.begin(), der.end());
  }
  // The certificates go into the SET as DER, in the given order. Unlike EF.SOD, the signed list
  // gets no outer tag.
  Bytes list = makeTlv(0x30, {derInteger(0), makeTlv(0x31, set)});
  return signedData(signer, list, "2.23.136.1.1.2");
}

}  // namespace ekyc::chip::sim
