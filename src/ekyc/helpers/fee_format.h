#pragma once
// Fees as the wizard shows them: the service sends amounts as decimal texts
// ("1500000", "0.0"); the pages show whole amounts with the digits in groups
// of three separated by blanks ("1 500 000 VND").  Grouping comes from the
// en_US locale's "#,##0" pattern; its "," and "." become blanks.
#include <QString>
#include <optional>

namespace ekyc {

// The amount of a decimal text: optional blanks around an optional sign,
// digits with an optional fraction, an optional exponent.  nullopt for
// anything else, and for amounts too large to hold.
std::optional<double> readAmount(const QString& text);

// The amount rounded to a whole number (halves away from zero) with its digits
// grouped by blanks: "1500000" -> "1 500 000", "0.0" -> "0".  nullopt when the
// text is not a decimal number.
std::optional<QString> groupedAmount(const QString& text);

// A fee as shown in the account table: the grouped amount followed by " VND".
// A text that is not a decimal number is shown as it came, followed by
// " VND"; an empty or blank text shows nothing.
QString formatFee(const QString& text);

}  // namespace ekyc
