#pragma once
// Conversions between message values and Qt types.
#include <QString>
#include <QVariant>

#include "bridge/message_value.h"

namespace ekyc::bridge {

inline Value fromQString(const QString& s) { return Value(s.toStdString()); }
// The text of a text value, else a null QString.
inline QString toQString(const Value& v) {
  const auto* s = v.string();
  return s ? QString::fromStdString(*s) : QString();
}
QVariant toVariant(const Value& v);
Value fromVariant(const QVariant& v);

}  // namespace ekyc::bridge
