#pragma once
// A self-made CSCA and document signer for the simulated chip and the tests.
// Keys are P-256 and derived from a label, so the same label always gives the
// same CSCA key: a CSCA certificate written out by one run verifies the
// simulated card of another.  Invented test material only.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ekyc_chip/bytes.h"

namespace ekyc::chip::sim {

struct PkeyFree { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
struct X509Free { void operator()(X509* c) const { X509_free(c); } };
using Pkey = std::shared_ptr<EVP_PKEY>;
using Cert = std::shared_ptr<X509>;

struct TestPki {
  Pkey cscaKey, dsKey;
  Cert csca, ds;
};

// CSCA "<label> CSCA" (self-signed) and "<label> DS" issued by it.
TestPki makeTestPki(std::string_view label);

Bytes certificateDer(const Cert& cert);
std::string certificatePem(const Cert& cert);

// EF.SOD (tag 77 around a CMS SignedData) over the given data groups, signed
// by the DS of pki.  digestName: "SHA256", "SHA1", ...
Bytes makeSod(const TestPki& pki, const std::map<int, Bytes>& dataGroups, std::string_view digestName = "SHA256");

// A CSCA master list holding the given certificates, signed by the DS of signer.
Bytes makeMasterList(const TestPki& signer, const std::vector<Cert>& certificates);

}  // namespace ekyc::chip::sim
