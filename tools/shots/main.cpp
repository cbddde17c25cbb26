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
#include "helpers/app_config.h"
#include "logo_server.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "platform/scheduler.h"
#include "shell/state_registry.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "ui/loading_overlay.h"
#include "ui/ui_services.h"
#include "ui/window_host.h"

using namespace ekyc;

namespace {

struct Shot {
  const char* name;
  std::function<void()> prepare;  // runs on a fresh window; sets state and opens pages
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

void resetState() {
  auto& s = StateRegistry::shared().get<EKycStepOneNotifier>();
  s.setPhoneNumber(QString());
  s.setIdNumber(QString());
  s.setStepOneResponseModel(registerAnswer());
  s.setLeadCode(QStringLiteral("LEAD-01"));
  s.setIsLoading(false);
  auto& o = StateRegistry::shared().get<EKycOTPNotifier>();
  o.clearData();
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

  platform::VirtualScheduler clock;
  platform::ScopedScheduler scopedClock(clock);

  demo::LogoServer logo;
  AppConfigValues config;
  config.logoRatio = 4.0;
  if (logo.start(QStringLiteral(EKYC_DEMO_LOGO))) config.logo = logo.url();
  AppConfig::shared().setConfig(config);

  auto& stepOne = StateRegistry::shared().get<EKycStepOneNotifier>();
  auto& otp = StateRegistry::shared().get<EKycOTPNotifier>();

  const std::vector<Shot> shots = {
      {"step_one_empty", [] { NavigatorHelper::pushNamed(QStringLiteral("/step_one")); }},
      {"step_one_errors",
       [&] {
         NavigatorHelper::pushNamed(QStringLiteral("/step_one"));
         stepOne.setPhoneNumber(QStringLiteral("0912345678"));
         stepOne.setIdNumber(QStringLiteral("1234"));
         stepOne.onSubmit();  // ID error
         stepOne.setPhoneNumber(QStringLiteral("0012"));
         stepOne.validatePhoneNumber();  // phone error
       }},
      {"step_one_loading",
       [&] {
         NavigatorHelper::pushNamed(QStringLiteral("/step_one"));
         stepOne.setPhoneNumber(QStringLiteral("0912345678"));
         stepOne.setIdNumber(QStringLiteral("012345678901"));
         stepOne.setIsLoading(true);
       }},
      {"step_one_lead02_dialog",
       [&] {
         NavigatorHelper::pushNamed(QStringLiteral("/step_one"));
         stepOne.setPhoneNumber(QStringLiteral("0912345672"));
         stepOne.setIdNumber(QStringLiteral("012345678901"));
         stepOne.showChangePhoneDialog(QStringLiteral("0987654321"));
       }},
      {"otp_step_one", [] { NavigatorHelper::pushNamed(QStringLiteral("/otp_step_one")); }},
      {"otp_step_one_complete",
       [&] {
         NavigatorHelper::pushNamed(QStringLiteral("/otp_step_one"));
         otp.setOtp(QStringLiteral("123456"));
         for (int i = 0; i < 40; ++i) clock.advance(1000);
       }},
      {"otp_step_four_long_intro",
       [&] {
         stepOne.setLeadCode(QStringLiteral("LEAD-09"));
         NavigatorHelper::pushNamed(QStringLiteral("/otp_step_four"));
         otp.setOtp(QStringLiteral("12345"));
       }},
      {"otp_lead04_dialog",
       [&] {
         NavigatorHelper::pushNamed(QStringLiteral("/otp_step_one"));
         otp.showExistingCustomerDialog();
       }},
      {"notice_error",
       [] {
         NavigatorHelper::pushNamed(QStringLiteral("/step_one"));
         ToastHelper::showError(QStringLiteral("Quý khách thực hiện quá số lần cho phép, vui lòng thực hiện lại."));
       }},
      {"notice_plain",
       [] {
         NavigatorHelper::pushNamed(QStringLiteral("/step_one"));
         ToastHelper::show(QStringLiteral("Đã có lỗi xảy ra vui lòng thử lại sau"));
       }},
      {"loading_overlay",
       [] {
         NavigatorHelper::pushNamed(QStringLiteral("/step_one"));
         if (auto* o = ui::LoadingOverlay::current()) o->show();
       }},
      {"placeholder_step_two", [] { NavigatorHelper::pushNamed(QStringLiteral("/step_two")); }},
      {"no_route", [] { NavigatorHelper::pushNamed(QStringLiteral("/nowhere")); }},
  };

  const std::vector<QSize> sizes = {{360, 640}, {390, 844}};
  int written = 0;
  int failed = 0;
  for (const QSize& size : sizes) {
    for (const Shot& shot : shots) {
      const QString name = QString::fromLatin1(shot.name);
      if (!only.isEmpty() && !name.contains(only)) continue;
      resetState();
      ToastHelper::resetForTesting();
      ui::UiServices services(stepOne, otp);
      services.setAnimations(false);
      ui::WindowHost host(services, size, true);
      if (!host.errors().isEmpty()) {
        QTextStream(stderr) << host.errors();
        return 1;
      }
      settle();
      shot.prepare();
      settle();
      if (host.root()) waitForImages(host.root());
      settle();
      const QImage image = host.grab();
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
