/*
 * Parses settings JSON on top of a base. Each key that is present overwrites its field, and each
 * absent key keeps the base's value. A ReadError thrown while parsing or reading any key becomes a
 * single Invalid result, so a bad text changes nothing. The camera value is checked after all keys
 * are read. The file variants read at most 1 MiB and then parse it the same way.
 */
#include "shell/module_settings.h"

#include <QFile>
#include <cstdint>
#include <limits>

#include "api/models/json_reader.h"

namespace ekyc {

Result<ModuleSettings> ModuleSettings::fromJson(const QByteArray& json, const ModuleSettings& base) {
  try {
    const api::Json doc = api::parseObject(std::string_view(json.constData(), size_t(json.size())));
    const api::JsonReader r(doc);
    // Works on a copy, so a refused text leaves the caller's base untouched.
    ModuleSettings next = base;
    auto text = [&](const char* key, QString& field) {
      if (r.has(key)) field = QString::fromStdString(r.text(key));
    };
    // Time limits and sizes: whole numbers from 1 up to what the field holds.
    // 0 would mean no limit at all, and a larger number would wrap around
    // (to a negative time limit, which is none either).
    auto count = [&](const char* key, auto& field) {
      using T = std::remove_reference_t<decltype(field)>;
      if (!r.has(key)) return;
      const std::int64_t v = r.integer(key);
      // For an int field, 0 and 3000000000 (above 2147483647) are both refused. For the qint64
      // maxResponseBytes the upper bound is the int64 maximum, so only values below 1 can fail.
      if (v < 1 || v > std::numeric_limits<T>::max())
        throw api::ReadError(std::string("setting \"") + key + "\" is out of range: " + std::to_string(v) +
                             " is not between 1 and " + std::to_string(std::numeric_limits<T>::max()));
      field = static_cast<T>(v);
    };
    text("leadBaseUrlDev", next.leadBaseUrlDev);
    text("leadBaseUrlPilot", next.leadBaseUrlPilot);
    text("leadBaseUrlProd", next.leadBaseUrlProd);
    text("hotline", next.hotline);
    text("onlineProductUrl", next.onlineProductUrl);
    text("defaultLogoUrl", next.defaultLogoUrl);
    text("generalConditionsUrl", next.generalConditionsUrl);
    text("paymentAccountConditionsUrl", next.paymentAccountConditionsUrl);
    text("debitCardConditionsUrl", next.debitCardConditionsUrl);
    text("electronicBankingConditionsUrl", next.electronicBankingConditionsUrl);
    text("camera", next.camera);
    text("simulatedBackCamera", next.simulatedBackCamera);
    text("simulatedFrontCamera", next.simulatedFrontCamera);
    text("modelDirectory", next.modelDirectory);
    text("demoModelDirectory", next.demoModelDirectory);
    count("requestTimeoutMs", next.requestTimeoutMs);
    count("uploadReadTimeoutMs", next.uploadReadTimeoutMs);
    count("uploadDeadlineMs", next.uploadDeadlineMs);
    count("videoSendTimeoutMs", next.videoSendTimeoutMs);
    count("videoDeadlineMs", next.videoDeadlineMs);
    count("partnerSendTimeoutMs", next.partnerSendTimeoutMs);
    count("partnerDeadlineMs", next.partnerDeadlineMs);
    // An absent key keeps the base's truth value.
    if (const auto plain = r.optionalTruth("allowPlainHttpToLoopback")) next.allowPlainHttpToLoopback = *plain;
    count("maxResponseBytes", next.maxResponseBytes);
    // The list replaces the base's list instead of extending it.
    if (r.has("extraCaCertificateFiles")) {
      QStringList files;
      for (const std::string& f : r.textList("extraCaCertificateFiles")) files << QString::fromStdString(f);
      next.extraCaCertificateFiles = files;
    }
    // Checked even when the key is absent, so an unusable camera value in the base is refused here
    // as well.
    if (next.camera != QLatin1String("system") && next.camera != QLatin1String("simulated"))
      return invalid("setting \"camera\" must be \"system\" or \"simulated\"");
    return next;
  } catch (const api::ReadError& e) {
    return invalid(std::string("settings refused: ") + e.what());
  }
}

Result<ModuleSettings> ModuleSettings::fromFile(const QString& path, const ModuleSettings& base) {
  QFile f(path);
  // A file that cannot be opened gives a File error carrying Qt's error text.
  if (!f.open(QIODevice::ReadOnly)) return Error{ErrorKind::File, f.errorString().toStdString()};
  // Reads at most 1 << 20 = 1048576 bytes; anything beyond that is not read.
  return fromJson(f.read(1 << 20), base);
}

// These overloads use default-constructed settings as the base.
Result<ModuleSettings> ModuleSettings::fromJson(const QByteArray& json) { return fromJson(json, ModuleSettings()); }

Result<ModuleSettings> ModuleSettings::fromFile(const QString& path) { return fromFile(path, ModuleSettings()); }

}  // namespace ekyc
