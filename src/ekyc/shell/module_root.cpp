/*
 * Builds the parts in dependency order: services, then UI services over them, then the window,
 * then the module.
 */
#include "shell/module_root.h"

#include <QGuiApplication>

#include "shell/ekyc_module.h"
#include "ui/ui_services.h"
#include "ui/window_host.h"

namespace ekyc {

ModuleRoot::ModuleRoot(Options options)
    : services_(std::make_unique<Services>(std::move(options.settings), std::move(options.parts))) {
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) services_->lifecycle().follow(*app);
  ui_ = std::make_unique<ui::UiServices>(*services_);
  ui_->setAnimations(options.animations);
  // A fontScale of 0 or below takes the system's, e.g. both 0 and -1 use ui::systemFontScale().
  ui_->setFontScale(options.fontScale > 0 ? options.fontScale : ui::systemFontScale());
  window_ = std::make_unique<ui::WindowHost>(*ui_, options.size, options.softwareRendering, options.parentWindow);
  module_ = std::make_unique<EkycModule>(*services_);
}

ModuleRoot::~ModuleRoot() = default;

QString ModuleRoot::errors() const { return window_->errors(); }

void ModuleRoot::start(std::function<void(Result<>)> done) { module_->start(std::move(done)); }

QImage ModuleRoot::grab() { return window_->grab(); }

}  // namespace ekyc
