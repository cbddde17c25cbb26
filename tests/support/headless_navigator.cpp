/*
 * Keeps a page stack for tests that run without a window. Each page holds a resolved route target,
 * an optional logic object and an optional close callback, and only a SplashScreen target gets its
 * logic created and started. Constructing the object registers it as the services' navigator, and
 * destroying it unregisters it only if it is still the registered one. push, replace, pop and
 * popUntil change the stack and then emit topChanged with the top page's description. Closing a
 * page destroys its logic before running its callback.
 */
#include "headless_navigator.h"

#include "core/services.h"
#include "splash/splash_screen.h"

namespace ekyc {

HeadlessNavigator::HeadlessNavigator(Services& services, QObject* parent) : QObject(parent), services_(services) {
  services_.navigation().setNavigator(this);
}

HeadlessNavigator::~HeadlessNavigator() {
  if (services_.navigation().navigator() == this) services_.navigation().setNavigator(nullptr);
}

HeadlessNavigator::Page HeadlessNavigator::build(const QString& name, const QVariant& args) {
  Page page;
  page.target = resolveRoute(name, args);
  return page;
}

void HeadlessNavigator::announce() { emit topChanged(describeTop()); }

// Precondition: the stack is not empty; pop and popUntil only call this while more than one page
// remains.
void HeadlessNavigator::closeTop() {
  Page page = std::move(pages_.back());
  pages_.pop_back();
  page.logic.reset();
  if (page.onClosed) page.onClosed();
}

// The new page is on the stack before its logic starts, as a page is mounted
// before its first frame.
void HeadlessNavigator::push(const QString& name, const QVariant& args) {
  pages_.push_back(build(name, args));
  if (pages_.back().target.screen == QLatin1String("SplashScreen")) {
    auto splash = std::make_unique<SplashScreen>(services_);
    // The raw pointer is kept because the unique_ptr is moved into the page before start() runs.
    SplashScreen* s = splash.get();
    pages_.back().logic = std::move(splash);
    s->start();
  }
  announce();
}

void HeadlessNavigator::replace(const QString& name, const QVariant& args) {
  std::unique_ptr<QObject> old;
  std::function<void()> oldClosed;
  if (!pages_.empty()) {
    old = std::move(pages_.back().logic);
    oldClosed = std::move(pages_.back().onClosed);
    pages_.pop_back();
  }
  // The old logic is destroyed before the new page is built, and the old callback runs only after
  // the new page is pushed and announced.
  old.reset();
  push(name, args);
  if (oldClosed) oldClosed();
}

void HeadlessNavigator::pop() {
  if (pages_.size() <= 1) return;  // nothing to close below the first page
  closeTop();
  announce();
}

void HeadlessNavigator::popUntil(const QString& name) {
  bool changed = false;
  // Never closes the first page, even when no page has the name; with the stack [/, a, b],
  // popUntil("/") closes b, then a, and announces once.
  while (pages_.size() > 1 && pages_.back().target.routeName != name) {
    closeTop();
    changed = true;
  }
  if (changed) announce();
}

void HeadlessNavigator::pushWithCallback(const QString& name, const QVariant& args, std::function<void()> onClosed) {
  push(name, args);
  // The callback is attached after push, so push's announcement happens without it; a later pop,
  // popUntil or replace of this page runs it.
  pages_.back().onClosed = std::move(onClosed);
}

QString HeadlessNavigator::describe(const RouteTarget& t) {
  switch (t.kind) {
    // For example, route "/" with screen "SplashScreen" reads "/ (SplashScreen)".
    case RouteTarget::Kind::Screen: return t.routeName + QStringLiteral(" (") + t.screen + QLatin1Char(')');
    case RouteTarget::Kind::Otp: return t.screen + QLatin1Char(' ') + t.otpKind;
    case RouteTarget::Kind::NotFound: return t.text;
  }
  return {};
}

QString HeadlessNavigator::describeTop() const { return pages_.empty() ? QString() : describe(pages_.back().target); }

QStringList HeadlessNavigator::describeStack() const {
  QStringList out;
  for (const Page& p : pages_) out << describe(p.target);
  return out;
}

}  // namespace ekyc
