// ekyc-demo: the module in a desktop window over the stand-in lead service.
//
//   ekyc-demo [--config FILE] [--lead-url URL]              window (needs a display)
//   ekyc-demo --headless --out DIR [--phone P] [--otp CODE]  scripted walk, PNG per page
//
// The simulated host sends "set_config" (default: the wizard in "dev", pointed
// at the stand-in) and prints every message between host and module.
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QStringListModel>
#include <QQuickView>
#include <QTextStream>
#include <QTimer>
#include <functional>
#include <memory>

#include "card_press.h"
#include "demo_host.h"
#include "face_video_walk.h"
#include "contract_walk.h"
#include "partner_face_walk.h"
#include "partner_id_walk.h"
#include "services_walk.h"
#include "logo_server.h"
#include "ekyc_otp/ekyc_otp_notifier.h"
#include "shell/module_root.h"
#include "shell/platform_parts.h"
#include "helpers/navigator_helper.h"
#include "shell/state_registry.h"
#include "shared_folder.h"
#include "standin_server.h"
#include "demo_cards.h"
#include "helpers/navigator_helper.h"
#include "platform/simulated_camera.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_two/ekyc_step_two_notifier.h"
#include "step_three/card_camera_page.h"
#include "step_three/ekyc_step_three_notifier.h"
#include "ui/ui_services.h"
#include "ui/window_host.h"

using namespace ekyc;

namespace {

// Every line also goes to the host-message panel of the window mode.
QStringListModel* g_panel = nullptr;

void say(const QString& line) {
  QTextStream out(stdout);
  out << line << Qt::endl;
  if (g_panel) {
    const int row = g_panel->rowCount();
    g_panel->insertRows(row, 1);
    g_panel->setData(g_panel->index(row), line);
  }
}

// A second window beside the module listing the messages between host and module.
const char* kPanelQml = R"(
import QtQuick
import QtQuick.Window
Window {
    width: 520; height: 844; visible: true
    title: "Host messages"
    color: "#FAFAFA"
    ListView {
        id: list
        anchors.fill: parent
        anchors.margins: 8
        model: messages
        clip: true
        spacing: 4
        onCountChanged: positionViewAtEnd()
        delegate: Text {
            required property string display
            width: ListView.view.width
            text: display
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: "monospace"
            font.pixelSize: 12
            color: display.startsWith("host") ? "#1B5E20" : "#263238"
        }
    }
}
)";

bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 15000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!pred()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

void settle() {
  for (int i = 0; i < 6; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Lets the banner's logo arrive before a page is captured.
void waitForImages(QQuickItem* root) {
  if (!root) return;
  auto loading = [root] {
    for (QQuickItem* item : root->findChildren<QQuickItem*>(QStringLiteral("logo")))
      if (item->isVisible() && item->property("status").toInt() == 2) return true;  // Image.Loading
    return false;
  };
  waitUntil([&] { return !loading(); }, 3000);
}

// Step two of the walk: a search for the ending "79" (the stand-in offers
// numbers of 7 and 9 digits), a look at the fee table, the first number chosen.
int walkStepTwo(ModuleRoot& root, const std::function<void(const QString&)>& snap,
                void (*say)(const QString&)) {
  ui::UiServices& ui = root.ui();
  auto& stepTwo = root.services().states().get<EKycStepTwoNotifier>();
  say(QStringLiteral("user chooses an ending and types 79, then taps \"Tìm kiếm\""));
  stepTwo.setSpecialNumberType(EKycStepTwoNotifier::kTailNumberType);
  stepTwo.onTailNumberEdited(QStringLiteral("79"));
  stepTwo.searchSpecialAccount();
  if (!waitUntil([&] { return !stepTwo.isLoading(); }) || !stepTwo.hasAccounts()) {
    say(QStringLiteral("the search found nothing"));
    snap(QStringLiteral("step_two_search"));
    return 1;
  }
  snap(QStringLiteral("step_two_results"));
  say(QStringLiteral("user opens \"Chi tiết biểu phí\""));
  ui.pageStack()->pushPage(QStringLiteral("step_two/FeeDetailModal.qml"));
  snap(QStringLiteral("fee_table"));
  ui.pageStack()->systemBack();
  const EKycAccountListModel chosen = stepTwo.accountRows()->at(0);
  say(QStringLiteral("user taps \"Chọn\" beside %1").arg(chosen.accountNumber));
  stepTwo.selectSpecialAccount(chosen);
  if (!waitUntil([&] { return ui.pageStack()->topRouteName() != QLatin1String("/step_two"); })) {
    say(QStringLiteral("step two stayed"));
    snap(QStringLiteral("step_two_after_choice"));
    return 1;
  }
  snap(QStringLiteral("after_step_two"));
  return 0;
}

// Step three's card part: the introduction, the front and the back with the
// demo card pictures held in the capture frame (a rejected picture first,
// then the right one), each review, and the page after the back's review.
bool walkCardPages(ModuleRoot& root, const std::function<void(const QString&)>& snap) {
  ui::UiServices& ui = root.ui();
  Services& services = root.services();
  auto& state = services.states().get<EKycStepThreeNotifier>();
  auto top = [&] { return ui.pageStack()->topRouteName(); };
  auto page = [&]() -> CardCameraPage* {
    for (const char* name : {"frontCameraPage", "backCameraPage"})
      if (QQuickItem* item = root.window().find(QString::fromLatin1(name)))
        if (auto* logic = item->findChild<CardCameraPage*>()) return logic;
    return nullptr;
  };
  auto* cameras = dynamic_cast<platform::SimulatedCameraService*>(&services.cameras());
  if (!cameras) {
    say(QStringLiteral("the demo's cameras are not simulated: the card walk stops here"));
    return false;
  }
  // The back camera looks at a card picture held in the page's frame; the user presses.
  auto pressOn = [&](ekyc_sdk::CardValidationClass shown, const QString& what) {
    CardCameraPage* logic = page();
    return logic && demo::showCardAndPress(services, *logic, shown, what, [logic] { logic->takePicture(); },
                                           {say, snap, waitUntil}, 15000);
  };

  // Step two hands over to "/step_three"; the walk opens it the same way when it did not get there.
  if (top() != QLatin1String("/step_three")) NavigatorHelper::pushNamed(QStringLiteral("/step_three"));
  if (!waitUntil([&] { return top() == QLatin1String("/step_three"); })) return false;
  snap(QStringLiteral("step_three"));
  say(QStringLiteral("user taps \"Bắt đầu\""));
  state.startCapture();
  if (!pressOn(ekyc_sdk::CardValidationClass::invalid_spotlight_CHIP_front, QStringLiteral("the front with glare")))
    return false;
  snap(QStringLiteral("front_glare"));
  if (!pressOn(ekyc_sdk::CardValidationClass::valid_back_chip, QStringLiteral("the back of the card"))) return false;
  snap(QStringLiteral("front_wrong_side"));
  if (!pressOn(ekyc_sdk::CardValidationClass::valid_front_chip, QStringLiteral("the front of the chip card")) ||
      !waitUntil([&] { return top() == QLatin1String("/step_three_front_camera_review"); })) {
    snap(QStringLiteral("front_not_accepted"));
    return false;
  }
  snap(QStringLiteral("front_review"));
  say(QStringLiteral("user taps \"Tiếp tục\""));
  state.confirmFront();
  if (!pressOn(ekyc_sdk::CardValidationClass::invalid_hand_cover_CHIP_back, QStringLiteral("the back under a finger")))
    return false;
  snap(QStringLiteral("back_finger"));
  if (!pressOn(ekyc_sdk::CardValidationClass::valid_back_chip, QStringLiteral("the back of the chip card")) ||
      !waitUntil([&] { return top() == QLatin1String("/step_three_back_camera_review"); })) {
    snap(QStringLiteral("back_not_accepted"));
    return false;
  }
  snap(QStringLiteral("back_review"));
  say(QStringLiteral("user taps \"Tiếp tục\""));
  state.confirmBack();
  if (!waitUntil([&] { return top() == QLatin1String("/step_three_liveeness_instruction"); })) return false;
  snap(QStringLiteral("after_card_review"));
  return true;
}

// The scripted walk: splash, step one with a LEAD-01 number, the OTP page with
// the stand-in's code, step two with a search and a choice, step three's card
// part and the face video, then page 4.1 (opened directly should the walk end
// elsewhere) filled and submitted, which opens 4.2, whose services are chosen
// (a card delivered home) and sent.
int headlessWalk(ModuleRoot& root, demo::DemoHost& demoHost, const QString& config, const QString& outDir,
                 const QString& phone, const QString& code, const QString& partnerUrl) {
  ui::UiServices& services = root.ui();
  ui::WindowHost& host = root.window();
  int shot = 0;
  int failures = 0;
  auto snap = [&](const QString& name) {
    settle();
    waitForImages(host.root());
    settle();
    const QString file = QDir(outDir).filePath(QStringLiteral("%1_%2.png").arg(++shot, 2, 10, QLatin1Char('0')).arg(name));
    if (host.grab().save(file)) {
      say(QStringLiteral("page %1 -> %2").arg(services.pageStack()->topRouteName().isEmpty()
                                                  ? QStringLiteral("(page without a route name)")
                                                  : services.pageStack()->topRouteName(),
                                              file));
    } else {
      say(QStringLiteral("could not write %1").arg(file));
      ++failures;
    }
  };
  auto top = [&] { return services.pageStack()->topUrl(); };

  if (!waitUntil([&] { return top().endsWith(QLatin1String("SplashScreen.qml")); })) {
    say(QStringLiteral("the splash did not open"));
    return 1;
  }
  snap(QStringLiteral("splash"));

  demoHost.sendSetConfig(config);
  if (!waitUntil([&] { return top().endsWith(QLatin1String("EKycStepOne.qml")); })) {
    say(QStringLiteral("step one did not open"));
    return 1;
  }
  snap(QStringLiteral("step_one"));

  auto& stepOne = root.services().states().get<EKycStepOneNotifier>();
  say(QStringLiteral("user types phone %1 and ID 012345678901").arg(phone));
  stepOne.setPhoneNumber(phone);
  stepOne.setIdNumber(QStringLiteral("012345678901"));
  snap(QStringLiteral("step_one_filled"));
  say(QStringLiteral("user taps \"Tiếp tục\""));
  stepOne.onSubmit();
  if (!waitUntil([&] { return top().endsWith(QLatin1String("EKycOtp.qml")) && !stepOne.isLoading(); })) {
    say(QStringLiteral("the OTP page did not open"));
    snap(QStringLiteral("step_one_after_submit"));
    return 1;
  }
  snap(QStringLiteral("otp"));

  auto& otp = root.services().states().get<EKycOTPNotifier>();
  say(QStringLiteral("user types the code %1").arg(code));
  otp.setOtp(code);
  snap(QStringLiteral("otp_code"));
  say(QStringLiteral("user taps \"Tiếp tục\""));
  otp.stepOneConfirmOTP();
  if (!waitUntil([&] { return !top().endsWith(QLatin1String("EKycOtp.qml")) && !otp.isLoading(); })) {
    say(QStringLiteral("the OTP page stayed"));
    snap(QStringLiteral("otp_after_confirm"));
    return 1;
  }
  snap(QStringLiteral("after_otp"));
  if (services.pageStack()->topRouteName() == QLatin1String("/step_two") && walkStepTwo(root, snap, say) != 0)
    return 1;
  if (!walkCardPages(root, snap)) {
    say(QStringLiteral("the card part of step three stopped at %1").arg(services.pageStack()->topRouteName()));
    return 1;
  }

  const demo::WalkHooks hooks{say, snap, waitUntil};
  if (!demo::faceVideoWalk(root, hooks)) return 1;

  // Step four, page 4.1: the lead's additional information, then on to 4.2.
  const QString fourPointOne = QStringLiteral("/step_four_point_one");
  if (services.pageStack()->topRouteName() != fourPointOne) {
    say(QStringLiteral("the walk did not reach 4.1 through the pages before it: it opens 4.1 directly"));
    NavigatorHelper::pushNamed(fourPointOne);
  }
  auto& stepFour = root.services().states().get<EKycStepFourNotifier>();
  if (!waitUntil([&] { return stepFour.isLoadedLeadInfo41() || stepFour.leadInfo41LoadFailed(); }) ||
      !stepFour.isLoadedLeadInfo41()) {
    say(QStringLiteral("page 4.1 could not load its data"));
    snap(QStringLiteral("step_four_point_one_failed"));
    return 1;
  }
  snap(QStringLiteral("step_four_point_one_loaded"));
  say(QStringLiteral("user answers \"Nữ\", keeps the permanent address as the current one and chooses \"Nhận lương\""));
  stepFour.chooseGender(QStringLiteral("1"));
  stepFour.chooseUse(1);
  snap(QStringLiteral("step_four_point_one_filled"));
  say(QStringLiteral("user taps \"Tiếp tục\""));
  stepFour.submitFourPointOne();
  if (!waitUntil([&] { return services.pageStack()->topRouteName() == QLatin1String("/step_four_point_two") && !stepFour.isLoading(); })) {
    say(QStringLiteral("page 4.2 did not open"));
    snap(QStringLiteral("step_four_point_one_after_submit"));
    return 1;
  }
  snap(QStringLiteral("step_four_point_two"));
  if (!demo::servicesWalk(root, hooks)) return 1;
  if (!demo::contractWalk(root, hooks, code)) return 1;
  if (!partnerUrl.isEmpty() && !demo::partnerIdWalk(root, demoHost, config, partnerUrl, hooks)) return 1;
  if (!partnerUrl.isEmpty() && !demo::partnerFaceWalk(root, demoHost, config, partnerUrl, hooks)) return 1;
  say(QStringLiteral("route history: %1").arg(root.services().navigation().history().join(QStringLiteral(" > "))));
  say(QStringLiteral("%1 host messages; PNG files in %2").arg(demoHost.messagesSeen()).arg(outDir));
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  bool headless = false;
  for (int i = 1; i < argc; ++i)
    if (QByteArray(argv[i]) == "--headless") headless = true;
  if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("The onboarding module with a simulated host and the stand-in service"));
  parser.addHelpOption();
  parser.addOption({QStringLiteral("headless"), QStringLiteral("Scripted walk without a window; writes PNGs")});
  parser.addOption({QStringLiteral("out"), QStringLiteral("Folder of the walk's PNGs"), QStringLiteral("dir"), QStringLiteral("demo-out")});
  parser.addOption({QStringLiteral("config"), QStringLiteral("set_config JSON file"), QStringLiteral("file"), QStringLiteral(EKYC_DEMO_CONFIG)});
  parser.addOption({QStringLiteral("lead-url"), QStringLiteral("Lead service base URL (default: an in-process stand-in)"), QStringLiteral("url")});
  parser.addOption({QStringLiteral("phone"), QStringLiteral("Phone number of the walk (last digit picks the stand-in scenario)"), QStringLiteral("phone"), QStringLiteral("0912345671")});
  parser.addOption({QStringLiteral("otp"), QStringLiteral("OTP code typed in the walk"), QStringLiteral("code"), QStringLiteral("123456")});
  parser.addOption({QStringLiteral("size"), QStringLiteral("Window size WxH"), QStringLiteral("size"), QStringLiteral("390x844")});
  parser.process(app);

  QFile configFile(parser.value(QStringLiteral("config")));
  if (!configFile.open(QIODevice::ReadOnly)) {
    say(QStringLiteral("cannot read %1").arg(configFile.fileName()));
    return 2;
  }
  QString config = QString::fromUtf8(configFile.readAll());

  // The banner logo comes from a loopback server unless the file names one.
  demo::LogoServer logo;
  QJsonObject configObject = QJsonDocument::fromJson(config.toUtf8()).object();
  if (!configObject.contains(QStringLiteral("logo")) && logo.start(QStringLiteral(EKYC_DEMO_LOGO))) {
    configObject.insert(QStringLiteral("logo"), logo.url());
    config = QString::fromUtf8(QJsonDocument(configObject).toJson(QJsonDocument::Compact));
  }

  // The stand-in lead service on loopback, unless one was named.
  ModuleSettings settings;
  std::unique_ptr<standin::StandinServer> standin;
  QString leadUrl = parser.value(QStringLiteral("lead-url"));
  if (leadUrl.isEmpty()) {
    standin = std::make_unique<standin::StandinServer>();
    standin::StandinServer::Options options;
    // The module talks to it over HTTPS, trusting the stand-in's own CA
    // through the module settings, as an embedding app would.
    options.http = false;
    options.otpCode = parser.value(QStringLiteral("otp"));
    QString error;
    if (!standin->start(options, &error)) {
      say(QStringLiteral("stand-in did not start: %1").arg(error));
      return 2;
    }
    leadUrl = standin->httpsUrl().toString();
    settings.extraCaCertificateFiles = {standin->caCertificatePath()};
    say(QStringLiteral("stand-in lead service at %1 (demo OTP %2)").arg(leadUrl, options.otpCode));
  }
  settings.leadBaseUrlDev = settings.leadBaseUrlPilot = settings.leadBaseUrlProd = leadUrl;
  // The face detector from the shared folder; demo classifiers stand in for the bank's.
  settings.modelDirectory = QString::fromStdString(ekyc_shared::folder().string());
  settings.demoModelDirectory = QStringLiteral(EKYC_DEMO_MODEL_DIR);
  // In the window, the back camera shows the demo card pictures one after the other.
  if (!headless) settings.simulatedBackCamera = QStringLiteral(EKYC_DEMO_CARDS_DIR "/scenes");
  // A --lead-url may name a stand-in on plain http at 127.0.0.1.
  settings.allowPlainHttpToLoopback = true;

  // The demo runs on a desktop: it chooses the simulated cameras, audio and
  // URL opener, and real time.
  const QStringList wh = parser.value(QStringLiteral("size")).split(QLatin1Char('x'));
  const QSize size = wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize(390, 844);
  ModuleRoot::Options options;
  options.settings = settings;
  options.parts = simulatedPlatformParts({}, settings);
  options.size = size.isValid() ? size : QSize(390, 844);
  options.softwareRendering = headless;
  options.animations = !headless;
  ModuleRoot root(std::move(options));
  if (!root.errors().isEmpty()) {
    say(root.errors());
    return 2;
  }
  root.window().view()->setTitle(QStringLiteral("eKYC demo"));
  demo::DemoHost demoHost(root.services().channels(), &say);

  bool started = false;
  root.start([&](Result<> ok) {
    started = ok.ok();
    if (!ok) say(QStringLiteral("start-up failed: %1").arg(QString::fromStdString(ok.errorText())));
  });
  if (!waitUntil([&] { return started; }, 5000)) return 2;

  if (headless) {
    const QString outDir = parser.value(QStringLiteral("out"));
    QDir().mkpath(outDir);
    return headlessWalk(root, demoHost, config, outDir, parser.value(QStringLiteral("phone")),
                        parser.value(QStringLiteral("otp")), standin ? standin->httpsUrl().toString() : QString());
  }
  // Window mode: a panel of host messages beside the module; the simulated
  // host configures the module once the splash is up and the user takes over.
  QStringListModel panelModel;
  g_panel = &panelModel;
  QQmlApplicationEngine panel;
  panel.rootContext()->setContextProperty(QStringLiteral("messages"), &panelModel);
  panel.loadData(QByteArray(kPanelQml));
  QTimer::singleShot(300, &app, [&] { demoHost.sendSetConfig(config); });
  say(QStringLiteral("phone numbers ending in 1: OTP page; 2: change-phone dialog; 7/8: resume; code %1")
          .arg(parser.value(QStringLiteral("otp"))));
  const int status = app.exec();
  g_panel = nullptr;
  return status;
}
