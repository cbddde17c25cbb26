#pragma once
// The composition root: builds the services object from the settings and the
// chosen platform parts, the window with its page stack (a window of its own,
// or inside a native window of the host), and the module object.  The C API,
// the demo, the shots tool and the UI tests build the module through it.
#include <QImage>
#include <QSize>
#include <QString>
#include <QWindow>
#include <functional>
#include <memory>

#include "core/result.h"
#include "core/services.h"

namespace ekyc {

class EkycModule;
namespace ui {
class UiServices;
class WindowHost;
}  // namespace ui

class ModuleRoot {
public:
  struct Options {
    ModuleSettings settings;
    // realPlatformParts() for a product; simulated parts only where a tool or a test chooses them.
    PlatformParts parts;
    QSize size{390, 844};
    // 0: a window of its own; else the native handle of the host's window, which the screens fill.
    WId parentWindow = 0;
    bool softwareRendering = false;  // offscreen grabs need no GPU
    bool animations = true;
    // Text size factor (1 = normal); 0 takes the system's (ui::systemFontScale).
    double fontScale = 0;
  };

  // Needs a QGuiApplication.  Check errors() before starting.
  explicit ModuleRoot(Options options);
  ~ModuleRoot();
  ModuleRoot(const ModuleRoot&) = delete;
  ModuleRoot& operator=(const ModuleRoot&) = delete;

  // Errors of loading the screens ("" when they loaded).
  QString errors() const;

  // Start-up: cameras, then the splash at "/" (see EkycModule::start).
  void start(std::function<void(Result<>)> done = {});

  Services& services() { return *services_; }
  ui::UiServices& ui() { return *ui_; }
  ui::WindowHost& window() { return *window_; }
  EkycModule& module() { return *module_; }
  // Renders the window now.
  QImage grab();

private:
  std::unique_ptr<Services> services_;
  std::unique_ptr<ui::UiServices> ui_;
  std::unique_ptr<ui::WindowHost> window_;
  std::unique_ptr<EkycModule> module_;
};

}  // namespace ekyc
