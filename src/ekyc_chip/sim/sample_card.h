#pragma once
// An invented citizen ID card for the simulated chip: DG1 (TD1 MRZ), DG2 (a
// synthetic face picture), DG13 (personal data with long-form lengths and
// items of unknown index), EF.COM and EF.SOD signed by a test document
// signer.  No real person's data.
#include <map>
#include <string>
#include <vector>

#include "ekyc_chip/bytes.h"
#include "ekyc_chip/lds.h"
#include "test_pki.h"

namespace ekyc::chip::sim {

struct SampleCardOptions {
  size_t faceBytes = 15000;         // approximate size of the face picture
  ImageFormat faceFormat = ImageFormat::Jpeg;
  std::vector<int> extraListed;     // more data groups listed in EF.COM (3, 14, 15, ...)
  std::string digest = "SHA256";
};

struct SampleCard {
  // The MRZ key printed on the card.
  std::string documentNumber = "099012345", dateOfBirth = "990101", dateOfExpiry = "390101";
  std::map<uint16_t, Bytes> files;
  std::map<int, Bytes> dataGroups;
  // Every personal value on the card (MRZ key, MRZ fields, DG13 texts), for
  // tests that make sure none reaches the log.
  std::vector<std::string> personalValues;
  int faceWidth = 0, faceHeight = 0;
};

SampleCard makeSampleCard(const TestPki& pki, const SampleCardOptions& options = {});

// File builders, also used by tests to write odd files.
Bytes makeCom(const std::vector<int>& dataGroups);
Bytes makeDg1(const std::string& mrz);
Bytes makeDg2(ImageFormat format, ByteView image, int width, int height);
struct Dg13Item {
  int index;
  std::vector<std::string> texts;
  bool nestedPair = false;  // texts as SEQUENCE { SEQUENCE { text } ... }
};
Bytes makeDg13(const std::vector<Dg13Item>& items);
// A synthetic face picture of about the given size.
Bytes makeFacePicture(ImageFormat format, size_t approxBytes, int& width, int& height);

}  // namespace ekyc::chip::sim
