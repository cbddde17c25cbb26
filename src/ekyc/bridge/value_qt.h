#pragma once
// Conversions between message values and Qt types.
#include <QString>
#include <QVariant>
#include <optional>
#include <string>

#include "bridge/message_value.h"

namespace ekyc::bridge {

inline Value fromQString(const QString& s) { return Value(s.toStdString()); }
// The text of a text value, else a null QString.
inline QString toQString(const Value& v) {
  const auto* s = v.string();
  return s ? QString::fromStdString(*s) : QString();
}
// An optional text as an optional QString (absent stays absent).
inline std::optional<QString> toOptionalQString(const std::optional<std::string>& s) {
  if (!s) return std::nullopt;
  return QString::fromStdString(*s);
}
QVariant toVariant(const Value& v);
Value fromVariant(const QVariant& v);

}  // namespace ekyc::bridge
