/*
 * Keeps the registry of screen states and builds a module that shows one of them. At start-up each
 * feature's static ScreenStates appends its rows to a map keyed by feature. allScreenStates
 * flattens that map and adds a bare state for each drawn route that no row opens. showState builds
 * a fresh module on a virtual clock, with the lead service pointed at a silent loopback port, and
 * puts in step-one data. It then runs `before`, opens the route and runs `after`, settling after
 * each step.
 */
#include "screen_states.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTcpServer>
#include <algorithm>
#include <map>
#include <set>

#include "api/models/response/step_one_response_models.h"
#include "helpers/navigator_helper.h"
#include "shell/platform_parts.h"
#include "shell/routes.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "ui/ui_services.h"
#include "ui/window_host.h"

namespace ekyc::screens {

namespace {

// Rows by feature, features in name order (stable whatever the link order).
std::map<std::string, std::vector<ScreenState>>& registry() {
  // Function-local static, so it exists before any other file's static ScreenStates constructor
  // adds rows, whatever the initialization order across files.
  static std::map<std::string, std::vector<ScreenState>> rows;
  return rows;
}

// "/step_two" -> "route_step_two".
std::string stateNameOf(const QString& route) {
  // The route "/" gives "route_".
  QString name = route;
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  return "route" + name.toStdString();
}

// The data of a registration under way, so that every page has something
// true to show: the register answer of step one (the OTP pages show its phone).
void registrationUnderWay(Services& services) {
  api::StepOneResponseModel m;
  m.status = "SUCCESS";
  m.code = "LEAD-01";
  m.data.phoneT24 = "0912345678";
  m.data.sessionToConfirmed = "session-demo";
  auto& stepOne = services.states().get<EKycStepOneNotifier>();
  stepOne.setStepOneResponseModel(m);
  stepOne.setLeadCode(QStringLiteral("LEAD-01"));
}

bool imagesLoading(QQuickItem* item) {
  if (!item) return false;
  // Image.Loading
  if (item->isVisible() && item->inherits("QQuickImageBase") && item->property("status").toInt() == 2) return true;
  const auto children = item->childItems();
  return std::any_of(children.begin(), children.end(), imagesLoading);
}

}  // namespace

void Scene::open(const QString& route) { NavigatorHelper::pushNamed(route); }

void Scene::tick(int ms) { clock.advance(ms); }

QQuickItem* Scene::item(const QString& objectName) { return root.window().find(objectName); }

void Scene::settle() { screens::settle(root); }

ScreenStates::ScreenStates(const char* feature, std::initializer_list<ScreenState> rows) {
  // operator[] makes the feature's list on first use; two tables with the same feature name append
  // to one list.
  auto& list = registry()[feature];
  list.insert(list.end(), rows.begin(), rows.end());
}

std::vector<QString> drawnRoutes() {
  std::vector<QString> routes;
  // Only table rows with a page file; the two OTP routes below are added by hand.
  for (const RouteEntry& e : kRouteTable)
    if (e.qml) routes.push_back(QString::fromLatin1(e.name));
  routes.push_back(QStringLiteral("/otp_step_one"));
  routes.push_back(QStringLiteral("/otp_step_four"));
  return routes;
}

std::vector<ScreenState> allScreenStates() {
  std::vector<ScreenState> all;
  // A route opened by any row gets no generated state.
  std::set<QString> opened;
  for (const auto& [feature, rows] : registry()) {
    for (const ScreenState& row : rows) {
      all.push_back(row);
      opened.insert(row.route);
    }
  }
  static std::vector<std::string> names;  // keeps the generated names alive
  for (const QString& route : drawnRoutes()) {
    if (opened.count(route)) continue;
    names.push_back(stateNameOf(route));
    all.push_back({.name = names.back().c_str(), .route = route});
  }
  return all;
}

QString ScreenSize::label() const {
  QString label = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
  // Only a scale other than 1.0 adds a suffix; qRound keeps 1.3 at 130.
  if (fontScale != 1.0) label += QStringLiteral("_text%1").arg(qRound(fontScale * 100));
  return label;
}

const std::vector<ScreenSize>& screenSizes() {
  static const std::vector<ScreenSize> sizes = {
      {{320, 568}, 1.0}, {{360, 640}, 1.0}, {{390, 844}, 1.0}, {{430, 932}, 1.0}, {{360, 640}, 1.3},
  };
  return sizes;
}

namespace {
void polishTree(QQuickItem* item) {
  // Children before parents, so a parent lays out with its children already polished.
  for (QQuickItem* child : item->childItems()) polishTree(child);
  item->ensurePolished();
}
}  // namespace

void polishAll(QQuickWindow* window) {
  if (!window) return;
  // Twice: an outer positioner may resize what an inner one placed.
  for (int pass = 0; pass < 2; ++pass) polishTree(window->contentItem());
}

void settle(ModuleRoot& root) {
  // Five short rounds, then up to 3 s of real time while an image is still loading, then three
  // more rounds; the virtual clock does not move.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  QDeadlineTimer deadline(3000);
  while (imagesLoading(root.window().root()) && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  polishAll(root.window().view());
}

ShownState showState(const ScreenState& state, const ScreenSize& size, const ModuleSettings& settings,
                     const AppConfigValues& config) {
  ShownState shown;
  // Shared with the simulated platform parts, so they and the scene run on the same clock.
  shown.clock = std::make_shared<platform::VirtualScheduler>();
  ModuleRoot::Options options;
  options.settings = settings;
  // Requests are taken and never answered (their time limits run on the
  // clock, which stands still); no host name is looked up.
  shown.silentLead = std::make_unique<QTcpServer>();
  // Any free loopback port; when listen fails, the settings keep their own addresses.
  if (shown.silentLead->listen(QHostAddress::LocalHost)) {
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(shown.silentLead->serverPort());
    // All three environments get the port, so whichever one the settings select reaches it.
    options.settings.leadBaseUrlDev = options.settings.leadBaseUrlPilot = options.settings.leadBaseUrlProd = url;
    options.settings.allowPlainHttpToLoopback = true;
  }
  options.parts = simulatedPlatformParts(shown.clock);
  options.size = size.size;
  options.softwareRendering = true;
  options.animations = false;
  options.fontScale = size.fontScale;
  shown.root = std::make_unique<ModuleRoot>(std::move(options));
  // A module whose screens failed to load is returned without any state; callers read
  // root->errors().
  if (!shown.root->errors().isEmpty()) return shown;
  Services& services = shown.root->services();
  services.config().setConfig(config);
  registrationUnderWay(services);
  Scene scene{services, *shown.clock, *shown.root};
  // The start page is built before `before` runs.
  settle(*shown.root);
  if (state.before) state.before(scene);
  // An empty route opens no page, and `after` then works on the start page.
  if (!state.route.isEmpty()) scene.open(state.route);
  settle(*shown.root);
  if (state.after) state.after(scene);
  settle(*shown.root);
  return shown;
}

}  // namespace ekyc::screens
