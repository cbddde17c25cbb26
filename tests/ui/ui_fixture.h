#pragma once
// Drives the module's QML offscreen: one application for the test binary, a
// window per test, taps and typing through real input events, items found by
// objectName.  Timers run on the virtual clock; only network answers are
// waited for on the event loop.
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "fake_host.h"
#include "platform/scheduler.h"
#include "shell/module_root.h"
#include "standin_server.h"
#include "ui/ui_services.h"
#include "ui/window_host.h"

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace ekyc::testing {

// The one QGuiApplication of the test binary (offscreen).
QGuiApplication& testApp();

void tap(QQuickWindow* window, QQuickItem* item);
void typeText(QQuickWindow* window, const QString& text);
void pressBackspace(QQuickWindow* window, int times = 1);
// Lets queued events run (no time passes on the virtual clock).
void settle();
// Runs the event loop until pred holds or timeoutMs passes (network answers).
bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 10000);
// Visible text of a Text item (RichText items expose "plain").
QString textOf(QQuickItem* item);

// Settings of the test modules: a bundled image stands in for the network logo.
ModuleSettings testSettings();

// Loads one QML snippet (with "import Ekyc") in a window of the given size,
// with app (when given) as its EkycApp.
class ElementWindow {
public:
  explicit ElementWindow(const QString& qml, QSize size = {360, 640}, ui::UiServices* app = nullptr);
  ~ElementWindow();
  QQuickItem* root() const { return root_; }
  QQuickItem* find(const QString& objectName) const;
  QQuickWindow* window() const { return view_.get(); }
  QString errors() const { return errors_; }

private:
  std::unique_ptr<QQuickView> view_;
  QQuickItem* root_ = nullptr;
  QString errors_;
};

// Whole module window over the stand-in, built by the composition root on
// simulated parts and a virtual clock: step one and OTP pages for real.
class PageTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // Lets a test put a platform part of its own (a real web view, say) in
  // place of the simulated one before the module is built.
  virtual void chooseParts(PlatformParts&) {}

  QQuickItem* find(const QString& objectName) { return root_->window().find(objectName); }
  QQuickItem* need(const QString& objectName);
  Services& services() { return root_->services(); }
  QQuickWindow* window();
  void tapItem(const QString& objectName) { tap(window(), need(objectName)); }
  // Opens step one with the phone and ID typed in and taps "Tiếp tục".
  void openStepOne();
  void submitStepOne(const QString& phone, const QString& id);
  // Register + OTP page for a phone number (its last digit picks the scenario).
  void reachOtpPage(const QString& phone);
  QString topUrl();
  int requestsTo(const QByteArray& pathPart) const;
  void closeNotice();
  // Scrolls the nearest list or page around the item so that it shows a third
  // of the way down, and returns it (null, with a failure, when absent).
  QQuickItem* reveal(const QString& objectName);
  void tapRevealed(const QString& objectName);
  // Text as a keyboard's input method hands it over (any letters) to the focused field.
  void commitText(const QString& text);
  // Names of the events sent to the host, in order.
  QStringList eventNames() const;

  std::shared_ptr<platform::VirtualScheduler> clock_;
  std::unique_ptr<standin::StandinServer> standin_;
  std::unique_ptr<ModuleRoot> root_;
  ui::UiServices* app_ = nullptr;  // the root's EkycApp
  std::unique_ptr<FakeHost> fakeHost_;
};

}  // namespace ekyc::testing
