#include "shell/module_settings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ekyc {

Result<ModuleSettings> ModuleSettings::fromJson(const QByteArray& json, const ModuleSettings& base) {
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
  if (!doc.isObject())
    return invalid(parseError.error != QJsonParseError::NoError ? parseError.errorString().toStdString()
                                                                : "settings are not a JSON object");
  const QJsonObject o = doc.object();
  ModuleSettings next = base;
  QString bad;
  auto text = [&](const char* key, QString& field) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return;
    if (!v.isString()) bad = QLatin1String(key);
    else field = v.toString();
  };
  auto integer = [&](const char* key, auto& field) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return;
    const double d = v.toDouble(-1);
    if (!v.isDouble() || d < 0 || d != static_cast<double>(static_cast<qint64>(d)) || d > 1e15) bad = QLatin1String(key);
    else field = static_cast<std::remove_reference_t<decltype(field)>>(d);
  };
  text("leadBaseUrlDev", next.leadBaseUrlDev);
  text("leadBaseUrlPilot", next.leadBaseUrlPilot);
  text("leadBaseUrlProd", next.leadBaseUrlProd);
  text("hotline", next.hotline);
  text("onlineProductUrl", next.onlineProductUrl);
  text("defaultLogoUrl", next.defaultLogoUrl);
  text("camera", next.camera);
  text("simulatedBackCamera", next.simulatedBackCamera);
  text("simulatedFrontCamera", next.simulatedFrontCamera);
  integer("requestTimeoutMs", next.requestTimeoutMs);
  integer("uploadReadTimeoutMs", next.uploadReadTimeoutMs);
  integer("uploadDeadlineMs", next.uploadDeadlineMs);
  integer("videoSendTimeoutMs", next.videoSendTimeoutMs);
  integer("videoDeadlineMs", next.videoDeadlineMs);
  integer("partnerSendTimeoutMs", next.partnerSendTimeoutMs);
  integer("partnerDeadlineMs", next.partnerDeadlineMs);
  if (const QJsonValue v = o.value(QLatin1String("allowPlainHttpToLoopback")); !v.isUndefined()) {
    if (!v.isBool()) bad = QStringLiteral("allowPlainHttpToLoopback");
    else next.allowPlainHttpToLoopback = v.toBool();
  }
  integer("maxResponseBytes", next.maxResponseBytes);
  if (const QJsonValue v = o.value(QLatin1String("extraCaCertificateFiles")); !v.isUndefined()) {
    if (!v.isArray()) bad = QStringLiteral("extraCaCertificateFiles");
    QStringList files;
    for (const QJsonValue& f : v.toArray()) {
      if (!f.isString()) bad = QStringLiteral("extraCaCertificateFiles");
      files << f.toString();
    }
    next.extraCaCertificateFiles = files;
  }
  if (!bad.isEmpty()) return invalid("setting \"" + bad.toStdString() + "\" has the wrong type");
  if (next.camera != QLatin1String("system") && next.camera != QLatin1String("simulated"))
    return invalid("setting \"camera\" must be \"system\" or \"simulated\"");
  return next;
}

Result<ModuleSettings> ModuleSettings::fromFile(const QString& path, const ModuleSettings& base) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return Error{ErrorKind::File, f.errorString().toStdString()};
  return fromJson(f.read(1 << 20), base);
}

Result<ModuleSettings> ModuleSettings::fromJson(const QByteArray& json) { return fromJson(json, ModuleSettings()); }

Result<ModuleSettings> ModuleSettings::fromFile(const QString& path) { return fromFile(path, ModuleSettings()); }

}  // namespace ekyc
