#pragma once
// In-memory store of the services object; holds the lead-service session token under
// "JWT".  Never persisted, never cleared; a new token replaces the old one.
#include <QHash>
#include <QString>
#include <optional>

namespace ekyc {

class AppData {
public:
  static inline const QString kJwtKey = QStringLiteral("JWT");

  // Stores the session token (and registers it as a secret of the log).
  void setValue(const QString& token);
  std::optional<QString> getValue() const;

private:
  QHash<QString, QString> m_values;
};

}  // namespace ekyc
