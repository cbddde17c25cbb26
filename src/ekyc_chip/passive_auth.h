#pragma once
// Passive authentication: EF.SOD is a CMS SignedData whose content, the LDS
// security object, holds the hash of every data group.  The document signer
// (DS) certificate inside it must have signed that content, must chain to a
// country signing CA (CSCA) of the trust store, and every data group read
// must hash to its listed value.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bytes.h"
#include "result.h"

namespace ekyc::chip {

// The CSCA certificates a bank trusts: a folder of certificates (PEM or DER:
// .pem .crt .cer .der) and CSCA master lists (.ml), or a single such file.
class TrustStore {
public:
  TrustStore();
  ~TrustStore();
  TrustStore(TrustStore&&) noexcept;
  TrustStore& operator=(TrustStore&&) noexcept;

  static Result<TrustStore> load(const std::string& path);
  // Adds one certificate (PEM or DER) or a master list; false when unreadable.
  bool addCertificate(ByteView pemOrDer);
  bool addMasterList(ByteView der);

  size_t size() const;
  bool empty() const { return size() == 0; }
  // Files skipped while loading (unreadable), by name.
  const std::vector<std::string>& skipped() const { return skipped_; }

  struct Impl;
  Impl& impl() const { return *impl_; }

private:
  std::unique_ptr<Impl> impl_;
  std::vector<std::string> skipped_;
};

enum class PassiveAuthState {
  Verified,                // signature good, chain trusted, every hash matches
  DataGroupAltered,        // a data group does not hash to its listed value
  SignatureInvalid,        // the security object's signature does not verify
  UntrustedChain,          // the DS certificate does not chain to a trusted CSCA
  NoTrustStoreConfigured,  // signature and hashes checked, chain not checked
  NotPossible,             // no EF.SOD, or it does not parse
};
const char* passiveAuthStateName(PassiveAuthState s);

struct PassiveAuthResult {
  PassiveAuthState state = PassiveAuthState::NotPossible;
  bool signatureValid = false;
  bool chainChecked = false, chainTrusted = false;
  std::string hashAlgorithm;
  std::map<int, bool> dataGroupHashes;  // per data group read: matches its listed hash
  std::vector<int> uncoveredDataGroups;  // listed in the security object but not read, so not checked
  std::string detail;                   // why, in words (no personal data)
  std::string signerSubject, signerIssuer;  // of the DS certificate
};

// trustStore may be null (no trust store configured).
PassiveAuthResult verifyPassive(ByteView efSod, const std::map<int, Bytes>& dataGroups, const TrustStore* trustStore);

}  // namespace ekyc::chip
