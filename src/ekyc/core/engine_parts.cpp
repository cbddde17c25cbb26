#include "core/engine_parts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QObject>

#include "core/services.h"

namespace ekyc {

// A plain object living on the thread that made the executor; queued calls
// on it run there, and calls still queued when it is gone are dropped.
struct LoopExecutor::Target {
  QObject object;
};

LoopExecutor::LoopExecutor() : target_(std::make_unique<Target>()) {}
LoopExecutor::~LoopExecutor() = default;

void LoopExecutor::post(Task task) {
  QMetaObject::invokeMethod(&target_->object, std::move(task), Qt::QueuedConnection);
}

namespace {

QString pathIn(const QString& directory, const std::string& name) {
  return QDir(directory.isEmpty() ? QStringLiteral(".") : directory).filePath(QString::fromStdString(name));
}

// An absolute path, so the engine does not look it up again.
std::string choose(const ModuleSettings& settings, const std::string& asset, const char* demo) {
  QString chosen = pathIn(settings.modelDirectory, asset);
  if (!QFileInfo(chosen).isFile() && demo && !settings.demoModelDirectory.isEmpty()) {
    const QString fallback = pathIn(settings.demoModelDirectory, demo);
    if (QFileInfo(fallback).isFile()) chosen = fallback;
  }
  return QFileInfo(chosen).absoluteFilePath().toStdString();
}

}  // namespace

ekyc_sdk::ModelFiles engineModelFiles(const ModuleSettings& settings) {
  ekyc_sdk::ModelFiles files;
  files.faceDetection = choose(settings, files.faceDetection, nullptr);
  files.faceLiveness = choose(settings, files.faceLiveness, "models/demo_face_classifier.tflite");
  files.cardLiveness = choose(settings, files.cardLiveness, "models/demo_card_classifier.tflite");
  return files;
}

ekyc_sdk::EngineContext engineContext(Services& services, const SchedulerClock& clock) {
  return ekyc_sdk::EngineContext{std::make_shared<LoopExecutor>(), &clock, engineModelFiles(services.settings())};
}

}  // namespace ekyc
