#include "ui_fixture.h"

#include <QDeadlineTimer>
#include <QInputMethodEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include "ekyc_otp/ekyc_otp_notifier.h"
#include "screen_states.h"
#include "helpers/navigator_helper.h"
#include "shared_folder.h"
#include "shell/platform_parts.h"
#include "shell/state_registry.h"
#include "step_one/ekyc_step_one_notifier.h"

namespace ekyc::testing {

// The argument storage is static because QGuiApplication keeps references to argc and argv for its
// whole life; the lambda runs once, so every caller shares one application that is never deleted.
QGuiApplication& testApp() {
  static int argc = 1;
  static char name[] = "ekyc-ui-tests";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    // Set before construction because the platform plugin is chosen when the application is built;
    // a platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
  }();
  return *app;
}

ModuleSettings testSettings() {
  ModuleSettings s;
  // Banners must not reach for the shipped logo on the network: a host lookup
  // still running when the process exits crashes in Qt's thread pool, and
  // tests never leave loopback.  A bundled image stands in for the logo.
  s.defaultLogoUrl = QStringLiteral("qrc:/qt/qml/Ekyc/assets/images/ic_check.svg");
  // The face detector from the shared folder; demo classifiers for the bank's models.
  s.modelDirectory = QString::fromStdString(ekyc_shared::folder().string());
  // The demo directory comes from a compile-time definition.
  s.demoModelDirectory = QStringLiteral(EKYC_DEMO_MODEL_DIR);
  return s;
}

// Four passes of up to 10 ms each, so events posted by handlers of earlier events also get to run.
void settle() {
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // Positions as the next frame would show them (offscreen frames come late).
  for (QWindow* w : QGuiApplication::topLevelWindows())
    if (auto* quick = qobject_cast<QQuickWindow*>(w)) screens::polishAll(quick);
}

// The predicate is checked before any waiting, so one already true returns at once; otherwise each
// pass blocks up to 20 ms for new events, and false comes back only once the deadline has expired
// with the predicate still false.
bool waitUntil(const std::function<bool()>& pred, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!pred()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

void tap(QQuickWindow* window, QQuickItem* item) {
  // ASSERT_NE in a void function ends the helper early on a missing item, so no click is sent.
  ASSERT_NE(item, nullptr);
  screens::polishAll(window);  // where the next frame shows it
  const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
  QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
  settle();
}

void typeText(QQuickWindow* window, const QString& text) {
  // toLatin1 turns characters outside Latin-1 into 0, so only Latin-1 text can be typed this way;
  // commitText sends other text.
  for (const QChar c : text) QTest::keyClick(window, c.toLatin1());
  settle();
}

void pressBackspace(QQuickWindow* window, int times) {
  for (int i = 0; i < times; ++i) QTest::keyClick(window, Qt::Key_Backspace);
  settle();
}

// A defined "plain" property wins over "text"; a null item gives an empty string.
QString textOf(QQuickItem* item) {
  if (!item) return {};
  const QVariant plain = item->property("plain");
  if (plain.isValid()) return plain.toString();
  return item->property("text").toString();
}

// On a compile or create failure the error text is kept in errors_ and root_ stays null, with no
// window shown.
ElementWindow::ElementWindow(const QString& qml, QSize size, ui::UiServices* app) {
  testApp();
  ui::registerQmlModule();
  view_ = std::make_unique<QQuickView>();
  if (app) app->attachTo(view_->engine());
  view_->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
  view_->resize(size);
  QQmlComponent component(view_->engine());
  component.setData(qml.toUtf8(), QUrl(QStringLiteral("qrc:/test/Element.qml")));
  QObject* object = component.create();
  if (!object) {
    errors_ = component.errorString();
    return;
  }
  root_ = qobject_cast<QQuickItem*>(object);
  // The visual parent puts the item in the scene, and the QObject parent makes the view delete it
  // when the view is destroyed.
  root_->setParentItem(view_->contentItem());
  root_->setParent(view_.get());
  view_->show();
  view_->requestActivate();
  settle();
}

ElementWindow::~ElementWindow() = default;

namespace {
// Searches the visual tree (delegates of repeaters and popups have no QObject parent).
QQuickItem* findItem(QQuickItem* item, const QString& name) {
  if (!item) return nullptr;
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems())
    if (QQuickItem* found = findItem(child, name)) return found;
  return nullptr;
}
}  // namespace

QQuickItem* ElementWindow::find(const QString& objectName) const {
  // Null before the view exists or when no item has that name.
  return view_ ? findItem(view_->contentItem(), objectName) : nullptr;
}

void PageTest::SetUp() {
  testApp();
  standin_ = std::make_unique<standin::StandinServer>();
  standin::StandinServer::Options options;
  options.https = false;
  QString error;
  // A failing ASSERT in SetUp stops the test before the module is built.
  ASSERT_TRUE(standin_->start(options, &error)) << error.toStdString();

  ModuleRoot::Options module;
  module.settings = testSettings();
  module.settings.leadBaseUrlDev = standin_->httpUrl().toString();
  module.settings.allowPlainHttpToLoopback = true;
  clock_ = std::make_shared<platform::VirtualScheduler>();
  // The same scheduler is handed to the simulated platform parts and kept in clock_.
  module.parts = simulatedPlatformParts(clock_);
  chooseParts(module.parts);
  module.size = QSize(360, 640);
  // Software rendering without animations keeps frames and positions the same from run to run.
  module.softwareRendering = true;
  module.animations = false;
  root_ = std::make_unique<ModuleRoot>(std::move(module));
  ASSERT_TRUE(root_->errors().isEmpty()) << root_->errors().toStdString();
  app_ = &root_->ui();
  // Built on the module's channels; eventNames reads its calls on "event".
  fakeHost_ = std::make_unique<FakeHost>(root_->services().channels());

  AppConfigValues config;
  config.env = QStringLiteral("dev");
  root_->services().config().setConfig(config);
  // The phone field leaving focus empty has shown its error; the 10th digit clears it.
  root_->services().states().get<EKycStepOneNotifier>().validatePhoneNumber();
  root_->window().view()->requestActivate();
  settle();
}

void PageTest::TearDown() {
  // Reverse of creation, so the host and the module go before the server they talk to.
  fakeHost_.reset();
  app_ = nullptr;
  root_.reset();
  standin_.reset();
}

QQuickItem* PageTest::need(const QString& objectName) {
  QQuickItem* item = find(objectName);
  // EXPECT rather than ASSERT: the failure is recorded, the test goes on and the caller gets null.
  EXPECT_NE(item, nullptr) << "no visible item " << objectName.toStdString();
  return item;
}

QQuickWindow* PageTest::window() { return root_->window().view(); }

QString PageTest::topUrl() { return app_->pageStack()->topUrl(); }

void PageTest::openStepOne() {
  NavigatorHelper::pushNamed(QStringLiteral("/step_one"));
  settle();
}

void PageTest::submitStepOne(const QString& phone, const QString& id) {
  // findChild follows QObject children, unlike find, which walks the visual tree.
  tap(window(), need(QStringLiteral("phoneField"))->findChild<QQuickItem*>(QStringLiteral("input")));
  typeText(window(), phone);
  tap(window(), need(QStringLiteral("idField"))->findChild<QQuickItem*>(QStringLiteral("input")));
  typeText(window(), id);
  tapItem(QStringLiteral("continueButton"));
}

void PageTest::reachOtpPage(const QString& phone) {
  openStepOne();
  submitStepOne(phone, QStringLiteral("012345678901"));
  ASSERT_TRUE(waitUntil([&] { return topUrl().endsWith(QLatin1String("EKycOtp.qml")); }))
      << "no OTP page for " << phone.toStdString();
  settle();
}

// Counts every request whose target contains the part anywhere, so a short part can match several
// endpoints.
int PageTest::requestsTo(const QByteArray& pathPart) const {
  int n = 0;
  for (const auto& r : standin_->requests())
    if (r.target.contains(pathPart)) ++n;
  return n;
}

void PageTest::closeNotice() {
  app_->notices()->userClosed();
  settle();
}

QQuickItem* PageTest::reveal(const QString& objectName) {
  QQuickItem* item = need(objectName);
  if (!item) return nullptr;
  // Only the nearest flickable ancestor is scrolled, because the loop breaks after the first one.
  for (QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
    if (!p->inherits("QQuickFlickable")) continue;
    QQuickItem* content = p->property("contentItem").value<QQuickItem*>();
    const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
    // Lists put their header above the origin.
    const qreal origin = p->property("originY").toReal();
    const qreal most = origin + qMax<qreal>(0, p->property("contentHeight").toReal() - p->height());
    // Puts the item a third of the way down the view, clamped to the scrollable range; for example
    // a 600-high view with 2000 of content, origin 0 and the item at 1000 scrolls to 800, while an
    // item at 100 would give -100 and is clamped to 0.
    p->setProperty("contentY", qBound<qreal>(origin, y - p->height() / 3, most));
    settle();
    break;
  }
  return item;
}

void PageTest::tapRevealed(const QString& objectName) {
  // Nothing is tapped when the item is missing; need has already recorded the failure.
  if (QQuickItem* item = reveal(objectName)) tap(window(), item);
}

void PageTest::commitText(const QString& text) {
  QInputMethodEvent e;
  e.setCommitString(text);
  // An input-method commit reaches the focused object without key events, so it can carry text
  // that typeText cannot.
  QCoreApplication::sendEvent(window()->focusObject(), &e);
  settle();
}

QStringList PageTest::eventNames() const {
  QStringList out;
  for (const auto& c : fakeHost_->callsOn("event")) out << QString::fromStdString(c.method);
  return out;
}

}  // namespace ekyc::testing
