/*
 * Builds the validation engine's context for a capture page. The model directory comes from the
 * settings, or else from the application folder. Each classifier name is kept when its file
 * resolves there, or swapped for an absolute demo path when the demo folder has that file. Each
 * call gives the context a fresh UI-thread executor.
 */
#include "core/engine_setup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <memory>

#include "common/log.h"
#include "core/background.h"
#include "core/services.h"

namespace ekyc {
namespace {

// The demo file for a classifier that is not in the model folder; name unchanged otherwise.
std::string pick(const ekyc_sdk::ModelFiles& files, const std::string& name, const QString& demoDirectory,
                 const char* demoName, const char* role) {
  // The bank's own file wins, even when a demo folder is configured.
  if (QFileInfo::exists(QString::fromStdString(files.resolve(name)))) return name;
  if (demoDirectory.isEmpty()) return name;
  const QString demo = QDir(demoDirectory).absoluteFilePath(QString::fromLatin1(demoName));
  if (!QFileInfo::exists(demo)) return name;
  EKYC_LOG(Info) << role << ": the demo model " << demo.toStdString() << " (no " << name << " in the model folder)";
  return demo.toStdString();
}

}  // namespace

ekyc_sdk::ModelFiles modelFiles(const ModuleSettings& settings) {
  ekyc_sdk::ModelFiles files;
  QString directory = settings.modelDirectory;
  // An empty setting falls back to the executable's folder, but only while an application object
  // exists; without one the directory stays empty.
  if (directory.isEmpty() && QCoreApplication::instance()) directory = QCoreApplication::applicationDirPath();
  // The directory is set before the picks, since pick resolves each name through files.
  files.directory = directory.toStdString();
  files.cardLiveness =
      pick(files, files.cardLiveness, settings.demoModelDirectory, kDemoCardClassifier, "card classifier");
  files.faceLiveness =
      pick(files, files.faceLiveness, settings.demoModelDirectory, kDemoFaceClassifier, "face classifier");
  return files;
}

ekyc_sdk::EngineContext engineContext(const Services& services) {
  ekyc_sdk::EngineContext context;
  context.executor = std::make_shared<UiThreadExecutor>();
  context.models = modelFiles(services.settings());
  return context;
}

}  // namespace ekyc
