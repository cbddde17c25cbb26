#pragma once
// The two-language texts of the partner capture mode ("vi" and "en"); the
// language comes from the current services' AppConfig, "vi" when none is configured.  An unknown key
// or language gives back the key itself and is logged.
#include <QString>
#include <QStringList>

namespace ekyc {

class I18NHelper {
public:
  static QString getString(const QString& key);
  static QString getString(const QString& key, const QString& language);
  static QStringList keys();
};

}  // namespace ekyc
