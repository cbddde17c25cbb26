#pragma once
// Validator of the digit-only fields (phone, ID number, OTP): whatever is
// typed or pasted keeps its ASCII digits only, at most `maximum` of them
// (0: no limit), so a hardware keyboard cannot put letters or signs in, and
// a pasted "0912 345 678" becomes "0912345678".  Fields that use it leave
// their own maximumLength unset: the validator counts digits, not keys.
#include <QValidator>
#include <QtQml/qqmlregistration.h>

namespace ekyc::ui {

class DigitsValidator : public QValidator {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int maximum READ maximum WRITE setMaximum NOTIFY maximumChanged)
public:
  explicit DigitsValidator(QObject* parent = nullptr) : QValidator(parent) {}

  int maximum() const { return maximum_; }
  void setMaximum(int maximum);

  // Removes every character that is not 0-9 and cuts what passes the maximum;
  // the cursor keeps its place among the digits.  A digit typed into the
  // middle of a full field is refused (Invalid) rather than pushing the last
  // digit out.
  State validate(QString& input, int& pos) const override;

  // The same filter as a plain function.
  static QString digitsOf(const QString& text, int maximum, int* pos = nullptr);

signals:
  void maximumChanged();

private:
  int maximum_ = 0;
};

}  // namespace ekyc::ui
