/*
 * Converts between Value and QVariant in both directions, recursing into lists and maps, with
 * texts going through QString's std::string conversion. The mapping does not round-trip every
 * value: QVariantMap keeps one entry per text key in sorted order, and several Value kinds map
 * onto a shared QVariant kind.
 */
#include "bridge/value_qt.h"

#include <QByteArray>
#include <QVariantList>
#include <QVariantMap>

namespace ekyc::bridge {

QVariant toVariant(const Value& v) {
  return std::visit(
      [](const auto& x) -> QVariant {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return {};
        } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, double>) {
          return QVariant(x);
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
          return QVariant(static_cast<int>(x));
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          return QVariant(static_cast<qlonglong>(x));
        } else if constexpr (std::is_same_v<T, std::string>) {
          return QString::fromStdString(x);
        } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
          // Byte buffers become a QByteArray, which fromVariant turns back into bytes.
          return QByteArray(reinterpret_cast<const char*>(x.data()), static_cast<qsizetype>(x.size()));
        } else if constexpr (std::is_same_v<T, ValueList>) {
          QVariantList list;
          for (const auto& item : x) list << toVariant(item);
          return list;
        } else if constexpr (std::is_same_v<T, ValueMap>) {
          // QVariantMap orders entries by key and insert replaces, so entry order is lost and a
          // later duplicate key wins; non-text keys use their debugText as the key.
          QVariantMap map;
          for (const auto& [k, item] : x) {
            const auto* key = k.string();
            map.insert(key ? QString::fromStdString(*key) : QString::fromStdString(k.debugText()), toVariant(item));
          }
          return map;
        } else {
          // The remaining alternatives are the int32, int64, float and double buffers, each
          // becoming a list of element variants that fromVariant reads back as a plain list.
          QVariantList list;
          for (auto item : x) list << QVariant::fromValue(item);
          return list;
        }
      },
      v.storage());
}

Value fromVariant(const QVariant& v) {
  // Invalid or null variants give a null Value.
  if (!v.isValid() || v.isNull()) return {};
  switch (v.typeId()) {
    case QMetaType::Bool: return Value(v.toBool());
    case QMetaType::Int: return Value(static_cast<std::int32_t>(v.toInt()));
    case QMetaType::LongLong:
    case QMetaType::UInt:
    // UInt and ULongLong are read through toLongLong into an int64.
    case QMetaType::ULongLong: return Value(static_cast<std::int64_t>(v.toLongLong()));
    case QMetaType::Double:
    // Float widens to double.
    case QMetaType::Float: return Value(v.toDouble());
    case QMetaType::QByteArray: {
      const QByteArray b = v.toByteArray();
      return Value(std::vector<std::uint8_t>(b.begin(), b.end()));
    }
    case QMetaType::QVariantList: {
      ValueList list;
      for (const auto& item : v.toList()) list.push_back(fromVariant(item));
      return Value(std::move(list));
    }
    case QMetaType::QVariantMap: {
      ValueMap map;
      const QVariantMap m = v.toMap();
      for (auto it = m.begin(); it != m.end(); ++it) map.emplace_back(fromQString(it.key()), fromVariant(it.value()));
      return Value(std::move(map));
    }
    // Any other type, QString included, becomes text through toString.
    default: return fromQString(v.toString());
  }
}

}  // namespace ekyc::bridge
