// ekyc-demo-pictures --out DIR [--size WxH]: writes the face video scenes
// made from the shared portraits as JPEG files (DIR/<scene>.jpg), for the demo
// and for looking at them.  Exit status 1 when the shared files are absent.
#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

#include "face_pictures.h"
#include "shared_folder.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QString out;
  QSize size(720, 1280);
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--out") && i + 1 < args.size()) out = args[++i];
    else if (args[i] == QLatin1String("--size") && i + 1 < args.size()) {
      const QStringList wh = args[++i].split(QLatin1Char('x'));
      if (wh.size() == 2) size = QSize(wh[0].toInt(), wh[1].toInt());
    }
  }
  QTextStream err(stderr);
  if (out.isEmpty() || size.isEmpty()) {
    err << "usage: ekyc-demo-pictures --out DIR [--size WxH]\n";
    return 2;
  }
  std::string error;
  const auto pictures = ekyc::demo_pictures::FacePictures::load(ekyc_shared::folder(), &error);
  if (!pictures) {
    err << "ekyc-demo-pictures: " << QString::fromStdString(error) << "\n";
    return 1;
  }
  QDir().mkpath(out);
  for (const auto scene : ekyc::demo_pictures::kAllFaceScenes) {
    const QString path = QDir(out).filePath(QString::fromLatin1(ekyc::demo_pictures::sceneName(scene)) + ".jpg");
    if (!pictures->make(scene, size).save(path, "JPEG", 95)) {
      err << "cannot write " << path << "\n";
      return 1;
    }
  }
  return 0;
}
