/*
 * Keeps entries_ in step with the QML StackView. Each change to entries_ is followed by the
 * matching request signal and then changed, and only after that do close callbacks run. A callback
 * that navigates therefore sees a stack that is already updated. Routed pushes go through
 * resolvePage; pushPage and replacePage build urls directly and leave the route name empty.
 */
#include "ui/page_stack.h"

namespace ekyc::ui {

PageStack::PageStack(QObject* parent) : QObject(parent) {}

QStringList PageStack::routeNames() const {
  QStringList names;
  for (const auto& e : entries_) names << e.routeName;
  return names;
}

void PageStack::pushEntry(const QString& name, std::function<void()> onClosed) {
  const PageSpec spec = resolvePage(name);
  entries_.push_back({spec.routeName, spec.url, std::move(onClosed)});
  emit pushRequested(spec.url, spec.properties);
  emit changed();
}

// Screens never read route arguments, so they are not handed to the pages.
void PageStack::push(const QString& name, const QVariant&) { pushEntry(name, {}); }

void PageStack::pushWithCallback(const QString& name, const QVariant&, std::function<void()> onClosed) {
  pushEntry(name, std::move(onClosed));
}

// An empty stack is pushed to instead. The old entry's callback is moved out before the entry is
// overwritten, so the new page starts without one, and the callback runs after the signals.
void PageStack::replace(const QString& name, const QVariant&) {
  if (entries_.empty()) {
    pushEntry(name, {});
    return;
  }
  const PageSpec spec = resolvePage(name);
  auto closed = std::move(entries_.back().onClosed);
  entries_.back() = {spec.routeName, spec.url, {}};
  emit replaceRequested(spec.url, spec.properties);
  emit changed();
  // A replaced page counts as closed for whoever waits on it.
  if (closed) closed();
}

// Callbacks are collected while popping and called only after popRequested and changed, so each
// may navigate again on a consistent stack.
void PageStack::popCount(int count) {
  if (count <= 0) return;
  std::vector<std::function<void()>> closed;
  for (int i = 0; i < count; ++i) {
    if (entries_.back().onClosed) closed.push_back(std::move(entries_.back().onClosed));
    entries_.pop_back();
  }
  emit popRequested(count);
  emit changed();
  for (auto& c : closed) c();
}

void PageStack::pop() {
  // The first page is never closed: nothing to go back to.
  if (entries_.size() <= 1) return;
  popCount(1);
}

void PageStack::systemBack() {
  if (takeSystemBack()) return;
  pop();
}

// False when no handler is set or its owner was destroyed, since the QPointer then reads null.
bool PageStack::takeSystemBack() { return backOwner_ && backHandler_ && backHandler_(); }

void PageStack::setSystemBackHandler(QObject* owner, std::function<bool()> handler) {
  backOwner_ = owner;
  backHandler_ = std::move(handler);
}

void PageStack::pushPage(const QString& qmlFile) {
  const QString url = pageUrl(qmlFile);
  entries_.push_back({QString(), url, {}});
  emit pushRequested(url, {});
  emit changed();
}

void PageStack::replacePage(const QString& qmlFile) {
  if (entries_.empty()) return pushPage(qmlFile);
  const QString url = pageUrl(qmlFile);
  auto closed = std::move(entries_.back().onClosed);
  entries_.back() = {QString(), url, {}};
  emit replaceRequested(url, {});
  emit changed();
  if (closed) closed();
}

// Counts the entries above the nearest one named name, never touching the first page. With A, B, C
// and name A, count is 2; with an absent name, all but the first page close.
void PageStack::popUntil(const QString& name) {
  int count = 0;
  for (int i = depth() - 1; i > 0 && entries_[static_cast<size_t>(i)].routeName != name; --i) ++count;
  popCount(count);
}

}  // namespace ekyc::ui
