/*
 * Parses decimal amount texts, rounds them to whole numbers and groups their digits by blanks for
 * the fee display.
 */
#include "helpers/fee_format.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace ekyc {

std::optional<double> readAmount(const QString& text) {
  static const QRegularExpression decimal(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
  if (!decimal.match(text).hasMatch()) return std::nullopt;
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  // "1e400" matches the pattern but overflows a double; either the ok flag or the isfinite test
  // rejects it.
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<QString> groupedAmount(const QString& text) {
  const std::optional<double> amount = readAmount(text);
  if (!amount) return std::nullopt;
  double whole = std::round(*amount);  // halves away from zero
  // Rounding "-0.4" gives -0.0, which compares equal to 0; assigning 0 drops the sign so it prints
  // as "0".
  if (whole == 0) whole = 0;           // no "-0"
  static const QLocale enUS(QLocale::English, QLocale::UnitedStates);
  QString grouped = enUS.toString(whole, 'f', 0);
  grouped.replace(QLatin1Char(','), QLatin1Char(' '));
  grouped.replace(QLatin1Char('.'), QLatin1Char(' '));
  return grouped;
}

QString formatFee(const QString& text) {
  if (text.trimmed().isEmpty()) return {};
  return groupedAmount(text).value_or(text) + QStringLiteral(" VND");
}

}  // namespace ekyc
