#include "ui/fonts.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include "common/log.h"

namespace ekyc::ui {

bool installFonts() {
  static bool done = false;
  static bool found = false;
  if (done) return found;
  done = true;

  QStringList dirs;
  const QByteArray env = qgetenv("EKYC_FONT_DIR");
  if (!env.isEmpty()) dirs << QString::fromLocal8Bit(env);
  dirs << QStringLiteral("/usr/share/fonts/opentype/inter") << QStringLiteral("/usr/share/fonts/truetype/inter");

  QString family;
  for (const QString& dir : dirs) {
    for (const char* file : {"Inter-Regular.otf", "Inter-Medium.otf", "Inter-SemiBold.otf", "Inter-Bold.otf"}) {
      const QString path = QDir(dir).filePath(QString::fromLatin1(file));
      if (!QFile::exists(path)) continue;
      const int id = QFontDatabase::addApplicationFont(path);
      if (id < 0) continue;
      const QStringList families = QFontDatabase::applicationFontFamilies(id);
      if (!families.isEmpty() && family.isEmpty()) family = families.first();
    }
    if (!family.isEmpty()) break;
  }
  if (family.isEmpty()) {
    EKYC_LOG(Warning) << "Inter fonts not found; texts use the system font";
    family = QStringLiteral("sans-serif");
  } else {
    found = true;
  }
  // The names select one family; the pages set the weight (regular, medium,
  // semi-bold) beside the name.  "sf_pro_medium" and "roboto_medium" are the
  // partner capture titles' fonts on iOS and elsewhere.
  for (const char* name : {"svn_gilroy", "svn_gilroy_medium", "svn_gilroy_semibold", "sf_pro_medium", "roboto_medium"})
    QFont::insertSubstitution(QString::fromLatin1(name), family);
  return found;
}

}  // namespace ekyc::ui
