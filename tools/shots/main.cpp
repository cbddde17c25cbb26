// ekyc-shots --out DIR [--only NAME]: renders every page drawn so far in its
// main states to PNG files, offscreen, at 360x640 and 390x844 logical points.
// Time stands still (virtual clock), no service is called: the states are set
// on the state objects directly.
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QTextStream>
#include <functional>
#include <vector>

#include "ekyc_otp/ekyc_otp_notifier.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "logo_server.h"
#include "platform/scheduler.h"
#include "shell/module_root.h"
#include "shell/platform_parts.h"
#include "shell/state_registry.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "ui/window_host.h"

using namespace ekyc;

namespace {

// What a shot's preparation works on: the fresh module's state objects and clock.
struct Scene {
  EKycStepOneNotifier& stepOne;
  EKycOTPNotifier& otp;
  platform::VirtualScheduler& clock;
  Services& services;
};

struct Shot {
  const char* name;
  std::function<void(Scene&)> prepare;  // runs on a fresh module; sets state and opens pages
};

void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Lets the banner's logo arrive from the loopback server.
void waitForImages(QQuickItem* root) {
  QDeadlineTimer deadline(3000);
  auto loading = [&] {
    for (QQuickItem* item : root->findChildren<QQuickItem*>(QStringLiteral("logo")))
      if (item->isVisible() && item->property("status").toInt() == 2) return true;  // Image.Loading
    return false;
  };
  while (loading() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
}

api::StepOneResponseModel registerAnswer() {
  api::StepOneResponseModel m;
  m.status = "SUCCESS";
  m.code = "LEAD-01";
  m.data.phoneT24 = "0912345678";
  m.data.sessionToConfirmed = "session-demo";
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Renders the module's pages to PNG"));
  parser.addHelpOption();
  parser.addOption({QStringLiteral("out"), QStringLiteral("Output folder"), QStringLiteral("dir"), QStringLiteral("shots")});
  parser.addOption({QStringLiteral("only"), QStringLiteral("Render only shots whose name contains this"), QStringLiteral("name")});
  parser.process(app);
  const QString outDir = parser.value(QStringLiteral("out"));
  const QString only = parser.value(QStringLiteral("only"));
  if (!QDir().mkpath(outDir)) {
    QTextStream(stderr) << "cannot create " << outDir << "\n";
    return 1;
  }

  demo::LogoServer logo;
  AppConfigValues config;
  config.logoRatio = 4.0;
  if (logo.start(QStringLiteral(EKYC_DEMO_LOGO))) config.logo = logo.url();

  const std::vector<Shot> shots = {
      {"step_one_empty", [](Scene&) { NavigatorHelper::pushNamed(QStringLiteral("/step_one")); }},
      {"step_one_errors",
       [](Scene& s) {
         NavigatorHelper::pushNamed(QStringLiteral("/step_one"));
         s.stepOne.setPhoneNumber(QStringLiteral("0912345678"));
         s.stepOne.setIdNumber(QStringLiteral("1234"));
         s.stepOne.onSubmit();  // ID error
         s.stepOne.setPhoneNumber(QStringLiteral("0012"));
         s.stepOne.validatePhoneNumber();  // phone error
       }},
      {"step_one_loading",
       [](Scene& s) {
         NavigatorHelper::pushNamed(QStringLiteral("/step_one"));
         s.stepOne.setPhoneNumber(QStringLiteral("0912345678"));
         s.stepOne.setIdNumber(QStringLiteral("012345678901"));
         s.stepOne.setIsLoading(true);
       }},
      {"step_one_lead02_dialog",
       [](Scene& s) {
         NavigatorHelper::pushNamed(QStringLiteral("/step_one"));
         s.stepOne.setPhoneNumber(QStringLiteral("0912345672"));
         s.stepOne.setIdNumber(QStringLiteral("012345678901"));
         s.stepOne.showChangePhoneDialog(QStringLiteral("0987654321"));
       }},
      {"otp_step_one", [](Scene&) { NavigatorHelper::pushNamed(QStringLiteral("/otp_step_one")); }},
      {"otp_step_one_complete",
       [](Scene& s) {
         NavigatorHelper::pushNamed(QStringLiteral("/otp_step_one"));
         s.otp.setOtp(QStringLiteral("123456"));
         for (int i = 0; i < 40; ++i) s.clock.advance(1000);
       }},
      {"otp_step_four_long_intro",
       [](Scene& s) {
         s.stepOne.setLeadCode(QStringLiteral("LEAD-09"));
         NavigatorHelper::pushNamed(QStringLiteral("/otp_step_four"));
         s.otp.setOtp(QStringLiteral("12345"));
       }},
      {"otp_lead04_dialog",
       [](Scene& s) {
         NavigatorHelper::pushNamed(QStringLiteral("/otp_step_one"));
         s.otp.showExistingCustomerDialog();
       }},
      {"notice_error",
       [](Scene&) {
         NavigatorHelper::pushNamed(QStringLiteral("/step_one"));
         ToastHelper::showError(QStringLiteral("Quý khách thực hiện quá số lần cho phép, vui lòng thực hiện lại."));
       }},
      {"notice_plain",
       [](Scene&) {
         NavigatorHelper::pushNamed(QStringLiteral("/step_one"));
         ToastHelper::show(QStringLiteral("Đã có lỗi xảy ra vui lòng thử lại sau"));
       }},
      {"loading_overlay",
       [](Scene& s) {
         NavigatorHelper::pushNamed(QStringLiteral("/step_one"));
         s.services.overlay().show();
       }},
      {"placeholder_step_two", [](Scene&) { NavigatorHelper::pushNamed(QStringLiteral("/step_two")); }},
      {"no_route", [](Scene&) { NavigatorHelper::pushNamed(QStringLiteral("/nowhere")); }},
  };

  const std::vector<QSize> sizes = {{360, 640}, {390, 844}};
  int written = 0;
  int failed = 0;
  for (const QSize& size : sizes) {
    for (const Shot& shot : shots) {
      const QString name = QString::fromLatin1(shot.name);
      if (!only.isEmpty() && !name.contains(only)) continue;
      // A fresh module per shot, on a clock that stands still.
      auto clock = std::make_shared<platform::VirtualScheduler>();
      ModuleRoot::Options options;
      options.parts = simulatedPlatformParts(clock);
      options.size = size;
      options.softwareRendering = true;
      options.animations = false;
      ModuleRoot root(std::move(options));
      if (!root.errors().isEmpty()) {
        QTextStream(stderr) << root.errors();
        return 1;
      }
      Services& services = root.services();
      services.config().setConfig(config);
      auto& stepOne = services.states().get<EKycStepOneNotifier>();
      stepOne.setStepOneResponseModel(registerAnswer());
      stepOne.setLeadCode(QStringLiteral("LEAD-01"));
      Scene scene{stepOne, services.states().get<EKycOTPNotifier>(), *clock, services};
      settle();
      shot.prepare(scene);
      settle();
      if (root.window().root()) waitForImages(root.window().root());
      settle();
      const QImage image = root.grab();
      const QString file = QDir(outDir).filePath(QStringLiteral("%1_%2x%3.png").arg(name).arg(size.width()).arg(size.height()));
      if (image.isNull() || !image.save(file)) {
        QTextStream(stderr) << "failed: " << file << "\n";
        ++failed;
        continue;
      }
      QTextStream(stdout) << file << "\n";
      ++written;
    }
  }
  QTextStream(stdout) << written << " PNG files in " << outDir << "\n";
  return failed == 0 ? 0 : 1;
}
