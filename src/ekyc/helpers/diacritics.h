#pragma once
// Vietnamese names without their diacritics, for searches that ignore them:
// "Hà Nội" -> "Ha Noi", "Đà Nẵng" -> "Da Nang", "Phường Hòa Cường" -> "Phuong Hoa Cuong".
#include <QString>

namespace ekyc {

// Canonical decomposition, every combining mark dropped (tones, circumflex,
// breve, horn), then đ/Đ -> d/D, which Unicode does not decompose.  The result
// is in composed form; letter case is kept.
QString removeDiacritics(const QString& text);

}  // namespace ekyc
