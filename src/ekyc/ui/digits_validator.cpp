/*
 * Reduces text to its ASCII digits. validate runs digitsOf with no limit so it can tell an
 * over-long input apart, then applies the maximum itself.
 */
#include "ui/digits_validator.h"

#include <algorithm>

namespace ekyc::ui {

void DigitsValidator::setMaximum(int maximum) {
  if (maximum == maximum_) return;
  maximum_ = maximum;
  emit maximumChanged();
  emit changed();
}

// newPos counts the digits kept before the original cursor, so the cursor stays after the same
// digit: "09 12" with pos 4 gives "0912" with pos 3.
QString DigitsValidator::digitsOf(const QString& text, int maximum, int* pos) {
  QString out;
  out.reserve(text.size());
  int newPos = 0;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) continue;
    out.append(c);
    if (pos && i < *pos) ++newPos;
  }
  if (maximum > 0 && out.size() > maximum) out.truncate(maximum);
  if (pos) *pos = std::min(newPos, static_cast<int>(out.size()));
  return out;
}

QValidator::State DigitsValidator::validate(QString& input, int& pos) const {
  int cursor = pos;
  const QString digits = digitsOf(input, 0, &cursor);
  // Over-long input is refused only when the cursor sits before the limit. With maximum 4, "12534"
  // and cursor 3 give Invalid; with the cursor at the end the surplus is cut.
  if (maximum_ > 0 && digits.size() > maximum_ && cursor < maximum_) return Invalid;
  input = digits.left(maximum_ > 0 ? maximum_ : digits.size());
  pos = std::min(cursor, static_cast<int>(input.size()));
  return Acceptable;
}

}  // namespace ekyc::ui
