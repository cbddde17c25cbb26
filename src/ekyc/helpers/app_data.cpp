/*
 * Keeps the session token in a hash under kJwtKey; setting a non-empty token also registers it as
 * a log secret.
 */
#include "helpers/app_data.h"

#include "common/log.h"

namespace ekyc {

void AppData::setValue(const QString& token) {
  if (!token.isEmpty()) ekyc_sdk::log::addSecret(token.toStdString());
  m_values.insert(kJwtKey, token);
}

std::optional<QString> AppData::getValue() const {
  auto it = m_values.constFind(kJwtKey);
  if (it == m_values.constEnd()) return std::nullopt;
  return *it;
}

}  // namespace ekyc
