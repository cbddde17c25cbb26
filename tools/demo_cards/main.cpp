// ekyc-demo-cards --out DIR: writes the synthetic ID-card pictures.
//
//   DIR/scenes/<class>.png    the camera's view of each card class
//                             (390 x 844 screen, 720 x 1280 picture)
//   DIR/<kind>_<face>.png     each card alone
//
// The build runs it (target ekyc_demo_card_pictures); the window demo's back
// camera shows DIR/scenes/ one picture after the other.  Tests, shots and
// benchmarks draw the pictures in memory with the library.
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

#include "demo_cards.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // fonts for the card texts
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Writes the synthetic ID-card pictures"));
  parser.addHelpOption();
  parser.addOption({QStringLiteral("out"), QStringLiteral("Output folder"), QStringLiteral("dir")});
  parser.process(app);
  QTextStream err(stderr);
  const QString out = parser.value(QStringLiteral("out"));
  if (out.isEmpty()) {
    err << "ekyc-demo-cards: --out DIR is required\n";
    return 2;
  }
  const QDir dir(out);
  using namespace ekyc::demo;
  QDir().mkpath(dir.filePath(QStringLiteral("scenes")));
  for (const auto cardClass : modelClasses()) {
    const QString path =
        dir.filePath(QStringLiteral("scenes/%1.png").arg(QString::fromLatin1(ekyc_sdk::name(cardClass).data())));
    if (!cardScene(cardClass).save(path)) {
      err << "ekyc-demo-cards: cannot write " << path << "\n";
      return 1;
    }
  }
  const std::pair<CardKind, const char*> kinds[] = {
      {CardKind::Chip, "chip"}, {CardKind::Cccd, "cccd"}, {CardKind::Cmnd, "cmnd"}, {CardKind::Passport, "passport"}};
  for (const auto& [kind, name] : kinds) {
    for (const auto face : {CardFace::Front, CardFace::Back}) {
      if (kind == CardKind::Passport && face == CardFace::Back) continue;
      const QString path = dir.filePath(QStringLiteral("%1_%2.png")
                                            .arg(QLatin1String(name),
                                                 face == CardFace::Front ? QStringLiteral("front") : QStringLiteral("back")));
      if (!drawCard(kind, face).save(path)) {
        err << "ekyc-demo-cards: cannot write " << path << "\n";
        return 1;
      }
    }
  }
  return 0;
}
