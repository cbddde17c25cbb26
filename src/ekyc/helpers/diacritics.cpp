/*
 * Strips combining marks from text by decomposing it, filtering the marks out and recomposing,
 * with an ASCII shortcut and a special case for đ and Đ.
 */
#include "helpers/diacritics.h"

namespace ekyc {

QString removeDiacritics(const QString& text) {
  // Plain ASCII (codes, most queries) needs no work.
  bool ascii = true;
  for (const QChar c : text) {
    if (c.unicode() >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) return text;

  // Form D splits a letter such as ệ into e plus its combining marks, so dropping the marks leaves
  // the base letter.
  const QString decomposed = text.normalized(QString::NormalizationForm_D);
  QString out;
  out.reserve(decomposed.size());
  for (const QChar c : decomposed) {
    switch (c.category()) {
      case QChar::Mark_NonSpacing:
      case QChar::Mark_SpacingCombining:
      case QChar::Mark_Enclosing:
        continue;
      default:
        break;
    }
    if (c == QChar(0x0111)) out.append(QLatin1Char('d'));       // đ
    else if (c == QChar(0x0110)) out.append(QLatin1Char('D'));  // Đ
    else out.append(c);
  }
  return out.normalized(QString::NormalizationForm_C);
}

}  // namespace ekyc
