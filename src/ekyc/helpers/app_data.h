#pragma once
// Process-wide in-memory store; holds the lead-service session token under
// "JWT".  Never persisted, never cleared; a new token replaces the old one.
#include <QHash>
#include <QString>
#include <optional>

namespace ekyc {

class AppData {
public:
  static AppData& shared();
  static inline const QString kJwtKey = QStringLiteral("JWT");

  // Stores the session token (and registers it as a secret of the log).
  void setValue(const QString& token);
  std::optional<QString> getValue() const;

  void resetForTesting() { m_values.clear(); }

private:
  AppData() = default;
  QHash<QString, QString> m_values;
};

}  // namespace ekyc
