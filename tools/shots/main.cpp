// ekyc-shots --out DIR [--only NAME]: renders every page state of the tables
// in tools/screen_states to PNG files, offscreen, at every screen size
// (320x568, 360x640, 390x844, 430x932, and 360x640 with 130 % text), named
// <state>_<size>.png.  Time stands still (virtual clock), no service is
// called: the states are set on the state objects directly.  What the layout
// check finds in a shot is printed beside it.
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QQuickView>
#include <QTextStream>

#include "logo_server.h"
#include "screen_checks.h"
#include "screen_states.h"
#include "ui/window_host.h"

using namespace ekyc;

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Renders the module's pages to PNG"));
  parser.addHelpOption();
  parser.addOption({QStringLiteral("out"), QStringLiteral("Output folder"), QStringLiteral("dir"), QStringLiteral("shots")});
  parser.addOption({QStringLiteral("only"), QStringLiteral("Render only states whose name contains this"), QStringLiteral("name")});
  parser.addOption({QStringLiteral("size"), QStringLiteral("Render only this size (e.g. 320x568 or 360x640_text130)"),
                    QStringLiteral("label")});
  parser.process(app);
  const QString outDir = parser.value(QStringLiteral("out"));
  const QString only = parser.value(QStringLiteral("only"));
  const QString onlySize = parser.value(QStringLiteral("size"));
  if (!QDir().mkpath(outDir)) {
    QTextStream(stderr) << "cannot create " << outDir << "\n";
    return 1;
  }

  demo::LogoServer logo;
  AppConfigValues config;
  config.logoRatio = 4.0;
  if (logo.start(QStringLiteral(EKYC_DEMO_LOGO))) config.logo = logo.url();

  int written = 0;
  int failed = 0;
  int findings = 0;
  QTextStream out(stdout);
  for (const screens::ScreenSize& size : screens::screenSizes()) {
    if (!onlySize.isEmpty() && size.label() != onlySize) continue;
    for (const screens::ScreenState& state : screens::allScreenStates()) {
      const QString name = QString::fromLatin1(state.name);
      if (!only.isEmpty() && !name.contains(only)) continue;
      screens::ShownState shown = screens::showState(state, size, ModuleSettings{}, config);
      if (!shown.root->errors().isEmpty()) {
        QTextStream(stderr) << shown.root->errors();
        return 1;
      }
      const QImage image = shown.root->grab();
      const QString file = QDir(outDir).filePath(QStringLiteral("%1_%2.png").arg(name, size.label()));
      if (image.isNull() || !image.save(file)) {
        QTextStream(stderr) << "failed: " << file << "\n";
        ++failed;
        continue;
      }
      out << file << "\n";
      for (const QString& problem : screens::layoutProblems(shown.root->window().view())) {
        out << "  layout: " << problem << "\n";
        ++findings;
      }
      ++written;
    }
  }
  out << written << " PNG files in " << outDir;
  if (findings > 0) out << "; " << findings << " layout findings (see above)";
  out << "\n";
  return failed == 0 ? 0 : 1;
}
