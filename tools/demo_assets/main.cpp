// ekyc-demo-assets --out DIR: writes the generated demo assets.
//
//   DIR/models/demo_card_classifier.tflite   the demo card classifier
//   DIR/cards/scenes/<class>.png              the camera's view of each card class
//                                             (390 x 844 screen, 720 x 1280 picture)
//   DIR/cards/<kind>_<face>.png               each card alone
//
// The build runs it (target ekyc_demo_assets); the demo, the shots and the
// tests find the folder through EKYC_DEMO_ASSETS_DIR.
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdint>
#include <functional>
#include <vector>

#include "card_classifier.h"
#include "demo_cards.h"

namespace {

// One generated model: its path relative to the output folder and the function that builds its
// bytes.
struct GeneratedModel {
  const char* file;  // inside DIR
  std::function<std::vector<std::uint8_t>()> make;
};

// Every generated demo model.
const std::vector<GeneratedModel>& models() {
  // A function-local static, built on the first call and reused after that.
  static const std::vector<GeneratedModel> list = {
      {"models/demo_card_classifier.tflite", ekyc::demo::demoCardClassifier},
  };
  return list;
}

bool writeBytes(const QString& path, const std::vector<std::uint8_t>& bytes) {
  // Creates the parent folders so nested paths such as models/ work; its result is not checked,
  // and a failed open reports the problem instead.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // True only when every byte was written; a short write counts as a failure.
  return f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  // Defaults to the offscreen platform so the tool runs without a display; a value already set in
  // the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // fonts for the card texts
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Writes the demo classifiers and the synthetic ID-card pictures"));
  parser.addHelpOption();
  parser.addOption({QStringLiteral("out"), QStringLiteral("Output folder"), QStringLiteral("dir")});
  parser.addOption({QStringLiteral("models-only"), QStringLiteral("Write the models only")});
  parser.process(app);
  QTextStream err(stderr);
  const QString out = parser.value(QStringLiteral("out"));
  // A missing --out exits with 2, while write failures below exit with 1.
  if (out.isEmpty()) {
    err << "ekyc-demo-assets: --out DIR is required\n";
    return 2;
  }
  const QDir dir(out);
  // Models are written first, so --models-only can stop right after them.
  for (const auto& m : models()) {
    const QString path = dir.filePath(QString::fromLatin1(m.file));
    if (!writeBytes(path, m.make())) {
      err << "ekyc-demo-assets: cannot write " << path << "\n";
      return 1;
    }
  }
  // Stops before any picture is painted.
  if (parser.isSet(QStringLiteral("models-only"))) return 0;

  using namespace ekyc::demo;
  QDir().mkpath(dir.filePath(QStringLiteral("cards/scenes")));
  // One scene per model class, named after the class, in the order modelClasses gives.
  for (const auto cardClass : modelClasses()) {
    const QString path =
        dir.filePath(QStringLiteral("cards/scenes/%1.png").arg(QString::fromLatin1(ekyc_sdk::name(cardClass).data())));
    if (!cardScene(cardClass).save(path)) {
      err << "ekyc-demo-assets: cannot write " << path << "\n";
      return 1;
    }
  }
  // The kinds paired with their file-name prefixes, giving files such as cards/chip_front.png.
  const std::pair<CardKind, const char*> kinds[] = {
      {CardKind::Chip, "chip"}, {CardKind::Cccd, "cccd"}, {CardKind::Cmnd, "cmnd"}, {CardKind::Passport, "passport"}};
  for (const auto& [kind, name] : kinds) {
    for (const auto face : {CardFace::Front, CardFace::Back}) {
      // The passport has a single page, and drawCard ignores the face for it, so only
      // passport_front.png is written.
      if (kind == CardKind::Passport && face == CardFace::Back) continue;
      const QString path = dir.filePath(QStringLiteral("cards/%1_%2.png")
                                            .arg(QLatin1String(name),
                                                 face == CardFace::Front ? QStringLiteral("front") : QStringLiteral("back")));
      if (!drawCard(kind, face).save(path)) {
        err << "ekyc-demo-assets: cannot write " << path << "\n";
        return 1;
      }
    }
  }
  return 0;
}
