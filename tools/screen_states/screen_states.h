#pragma once
// The states of every page, as tables: what `./run shots` renders and what
// the layout check and the accessibility walk go through, at every screen
// size.  Each feature folder has one file here (step_one.cpp, ekyc_otp.cpp,
// ...) holding one ScreenStates table:
//
//     namespace {
//     const ekyc::screens::ScreenStates kStates("step_two", {
//         {.name = "step_two_empty", .route = "/step_two"},
//         {.name = "step_two_fee_modal", .route = "/step_two",
//          .after = [](Scene& s) { s.state<FeeDetailModalNotifier>().open(...); }},
//     });
//     }
//
// A page of the route table that no row opens is still covered: it gets a
// state of its own, named after its route, opened with nothing prepared.
#include <QSize>
#include <QTcpServer>

class QQuickItem;
class QQuickWindow;

#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/services.h"
#include "helpers/app_config.h"
#include "platform/scheduler.h"
#include "shell/module_root.h"
#include "shell/module_settings.h"
#include "shell/state_registry.h"

namespace ekyc::screens {

// What a state's preparation works on: a fresh module whose clock stands
// still (advance it with tick), over no service: states are set on the state
// objects directly.  The lead service's address is a loopback port that takes
// requests and never answers, so a page that loads stays on its loading state
// and nothing leaves the machine.
struct Scene {
  Services& services;
  platform::VirtualScheduler& clock;
  ModuleRoot& root;

  template <typename T> T& state() { return services.states().get<T>(); }
  // Opens a page by its route name (NavigatorHelper::pushNamed).
  void open(const QString& route);
  // Lets time pass on the module's clock.
  void tick(int ms);
  // A visible item of the window by its objectName (open lists and dialogs
  // first, then the top page); null when there is none.
  QQuickItem* item(const QString& objectName);
  // Lets queued events run (a page just opened builds its parts).
  void settle();
};

struct ScreenState {
  const char* name = "";   // unique; the shots' file names start with it
  QString route;           // the page opened, after `before`
  std::function<void(Scene&)> before = {};  // state set before the page opens
  std::function<void(Scene&)> after = {};   // once the page shows: dialogs, notices, ticks
};

// One feature's rows; a static instance registers them at start-up.
class ScreenStates {
public:
  ScreenStates(const char* feature, std::initializer_list<ScreenState> rows);
};

// Every state: the rows of every feature, then one state per drawn route that
// no row opens (named after the route: "/step_two" gives "route_step_two").
std::vector<ScreenState> allScreenStates();
// The routes whose page is drawn: the route table's rows with a page file and
// the OTP pages of the generator.
std::vector<QString> drawnRoutes();

// Screen sizes in points, and the text size factor.
struct ScreenSize {
  QSize size;
  double fontScale = 1.0;
  // "360x640", or "360x640_text130" at 130 % text.
  QString label() const;
};
// 320x568, 360x640, 390x844, 430x932, and 360x640 at 130 % text.
const std::vector<ScreenSize>& screenSizes();

// A module showing one state: built on simulated parts and a virtual clock,
// software-rendered, without animations.
struct ShownState {
  std::shared_ptr<platform::VirtualScheduler> clock;
  std::unique_ptr<QTcpServer> silentLead;  // the lead service that never answers
  std::unique_ptr<ModuleRoot> root;
};
// Builds a fresh module at `size` with `config` received from the host (and
// the lead service's addresses of `settings` replaced by the silent port), puts
// in the data of a registration under way (the register answer of step one),
// then runs the state.  root->errors() tells whether the screens loaded.
ShownState showState(const ScreenState& state, const ScreenSize& size, const ModuleSettings& settings,
                     const AppConfigValues& config);

// Lets queued events run and images load (no time passes on the clock), then
// lays out what waits for the next frame (polishAll).
void settle(ModuleRoot& root);

// Lays out now every item that waits for the next frame to do it (positioners
// of items that have just appeared), as the next rendered frame would: so
// that positions read right after a change are the ones the customer sees.
void polishAll(QQuickWindow* window);

}  // namespace ekyc::screens
