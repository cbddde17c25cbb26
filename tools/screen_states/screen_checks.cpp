/*
 * Walks the visible item tree of each screen layer and turns what it finds into readable findings.
 * screenLayers takes the visible children of the first content child, with the page stack replaced
 * by its current page. layoutProblems and accessibilityProblems run one walker per layer into a
 * shared list. The walkers rely on classifying helpers (interactive, control, drawn) that test Qt
 * Quick class names with inherits(), and on describe and rectText to name items in findings.
 * walk() skips an invisible item together with its whole subtree.
 */
#include "screen_checks.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QVariant>
#include <functional>

#include "ui/accessible_item.h"

namespace ekyc::screens {

namespace {

// Added on every edge comparison, so a rounding difference alone does not flag an item.
constexpr double kSlack = 0.5;  // points: rounding of positions and sizes

// ---- describing items in findings ----

QString typeName(const QObject* o) {
  // QML-defined types carry a generated suffix starting at "_QML"; cutting it (only past position
  // 0) and the "QQuick" prefix turns QQuickRectangle into Rectangle.
  QString name = QString::fromLatin1(o->metaObject()->className());
  const int qml = name.indexOf(QLatin1String("_QML"));
  if (qml > 0) name.truncate(qml);
  if (name.startsWith(QLatin1String("QQuick"))) name.remove(0, 6);
  return name;
}

QString describe(const QQuickItem* item) {
  // Prefers the objectName; Text items also get the first 40 characters of their text in quotes.
  QString d = item->objectName().isEmpty() ? typeName(item) : item->objectName();
  const QVariant text = item->property("text");
  if (item->inherits("QQuickText") && text.isValid())
    d += QStringLiteral(" \"%1\"").arg(text.toString().left(40));
  QStringList path;
  // Collects up to three named ancestors, outermost first; unnamed ones are skipped and do not
  // count, giving e.g. Text "Next" in page/footer.
  for (const QQuickItem* p = item->parentItem(); p && path.size() < 3; p = p->parentItem())
    if (!p->objectName().isEmpty()) path.prepend(p->objectName());
  if (!path.isEmpty()) d += QStringLiteral(" in ") + path.join(QLatin1Char('/'));
  return d;
}

QString rectText(const QRectF& r) {
  // One decimal per value, e.g. (12.0,40.5 100.0x20.0).
  return QStringLiteral("(%1,%2 %3x%4)").arg(r.x(), 0, 'f', 1).arg(r.y(), 0, 'f', 1).arg(r.width(), 0, 'f', 1).arg(
      r.height(), 0, 'f', 1);
}

// ---- what an item is ----

using ui::accessibleOf;

bool isIgnored(const QQuickItem* item) {
  // An item without an attached Accessible object is never ignored.
  const QObject* a = accessibleOf(item);
  return a && a->property("ignored").toBool();
}

bool hasTapHandler(const QQuickItem* item) {
  // Only direct children count, and only enabled handlers.
  for (QObject* child : item->children())
    if (child->inherits("QQuickTapHandler") && child->property("enabled").toBool()) return true;
  return false;
}

bool isInteractive(const QQuickItem* item) {
  if (!item->isVisible() || !item->isEnabled()) return false;
  if (item->inherits("QQuickMouseArea") || hasTapHandler(item)) return true;
  // Text fields count only while editable.
  if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
    return !item->property("readOnly").toBool();
  return item->inherits("QQuickAbstractButton") || item->inherits("QQuickComboBox") || item->inherits("QQuickSlider");
}

bool isControl(const QQuickItem* item) { return isInteractive(item) && !isIgnored(item); }

// Drawn: what a person sees as a shape or text.
bool isDrawn(const QQuickItem* item) {
  return item->inherits("QQuickText") || item->inherits("QQuickRectangle") || item->inherits("QQuickImageBase") ||
         item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

// True only for a strict ancestor: an item is not its own ancestor.
bool isAncestor(const QQuickItem* a, const QQuickItem* b) {
  for (const QQuickItem* p = b->parentItem(); p; p = p->parentItem())
    if (p == a) return true;
  return false;
}

// The item scrolls into view: it lies in a Flickable's content.
bool insideFlickable(const QQuickItem* item) {
  // Any Flickable above counts, whether or not it can scroll that far.
  for (const QQuickItem* p = item->parentItem(); p; p = p->parentItem())
    if (p->inherits("QQuickFlickable")) return true;
  return false;
}

// The item's own box in scene coordinates, through every ancestor's position and transform.
QRectF sceneRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// Pre-order visit; null does nothing, and an invisible item hides its whole subtree.
template <typename F> void walk(QQuickItem* item, const F& visit) {
  if (!item || !item->isVisible()) return;
  visit(item);
  for (QQuickItem* child : item->childItems()) walk(child, visit);
}

// ---- layout ----

void checkText(QQuickItem* text, QStringList& out) {
  const QString content = text->property("text").toString();
  // Empty and whitespace-only texts have nothing to cut or overflow.
  if (content.trimmed().isEmpty()) return;
  if (text->property("truncated").toBool()) out << QStringLiteral("text cut short: %1").arg(describe(text));
  const double cw = text->property("contentWidth").toDouble();
  const double ch = text->property("contentHeight").toDouble();
  // One point of tolerance, not kSlack: content 101.2 wide in a 100-wide box is reported, 100.8 is
  // not.
  if (cw > text->width() + 1)
    out << QStringLiteral("text wider than its box (%1 > %2): %3").arg(cw).arg(text->width()).arg(describe(text));
  if (ch > text->height() + 1)
    out << QStringLiteral("text taller than its box (%1 > %2): %3").arg(ch).arg(text->height()).arg(describe(text));
}

// A drawn item must lie within its parent's box on each axis where the parent
// has a size (containers without a size of their own are passed through).
void checkInParent(QQuickItem* item, QStringList& out) {
  const QQuickItem* parent = item->parentItem();
  // Items without a parent or with no area are skipped.
  if (!parent || item->width() <= 0 || item->height() <= 0) return;
  const QRectF r = parent->mapRectFromItem(item, QRectF(0, 0, item->width(), item->height()));
  // A parent axis of size zero is passed over: a parent 100 wide flags a right edge at 100.6 but
  // not at 100.4, a parent 0 wide flags nothing on x.
  const bool outX = parent->width() > 0 && (r.left() < -kSlack || r.right() > parent->width() + kSlack);
  const bool outY = parent->height() > 0 && (r.top() < -kSlack || r.bottom() > parent->height() + kSlack);
  if (outX || outY)
    out << QStringLiteral("%1 %2 reaches past its parent %3 (%4x%5)")
               .arg(describe(item), rectText(r), describe(parent))
               .arg(parent->width())
               .arg(parent->height());
}

void checkOnScreen(QQuickItem* item, const QSizeF& screen, QStringList& out) {
  if (item->width() <= 0 || item->height() <= 0) return;
  const QRectF r = sceneRect(item);
  // The top edge is not checked; the sides always are.
  if (r.left() < -kSlack || r.right() > screen.width() + kSlack)
    out << QStringLiteral("%1 %2 reaches past the screen's sides").arg(describe(item), rectText(r));
  // The bottom is a finding only when no Flickable ancestor can bring it into view.
  if (r.bottom() > screen.height() + kSlack && !insideFlickable(item))
    out << QStringLiteral("%1 %2 lies below the screen and cannot be scrolled to").arg(describe(item), rectText(r));
}

void checkLayer(QQuickItem* layer, const QSizeF& screen, QStringList& out) {
  QList<QQuickItem*> controls;
  walk(layer, [&](QQuickItem* item) {
    if (item->inherits("QQuickText")) checkText(item, out);
    // The layer's root is not held to its own parent's box.
    if (isDrawn(item) && item != layer) checkInParent(item, out);
    if (isDrawn(item) || isControl(item)) checkOnScreen(item, screen, out);
    if (isControl(item)) controls << item;
  });
  // Every pair of this layer's controls is compared once; controls of different layers are never
  // compared.
  for (int i = 0; i < controls.size(); ++i) {
    for (int j = i + 1; j < controls.size(); ++j) {
      QQuickItem* a = controls[i];
      QQuickItem* b = controls[j];
      // A control nested in another (a button inside a MouseArea) overlaps it by design.
      if (isAncestor(a, b) || isAncestor(b, a)) continue;
      const QRectF common = sceneRect(a).intersected(sceneRect(b));
      // The overlap must pass half a point in both width and height, so controls that only touch
      // do not count.
      if (common.width() > kSlack && common.height() > kSlack)
        out << QStringLiteral("controls overlap: %1 %2 and %3 %4")
                   .arg(describe(a), rectText(sceneRect(a)), describe(b), rectText(sceneRect(b)));
    }
  }
}

// ---- screen readers ----

bool isControlRole(int role) {
  // Roles a screen reader presents as something to act on.
  switch (role) {
    case QAccessible::Button:
    case QAccessible::Link:
    case QAccessible::RadioButton:
    case QAccessible::CheckBox:
    case QAccessible::ComboBox:
    case QAccessible::ListItem:
    case QAccessible::MenuItem:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::PageTab:
    case QAccessible::AlertMessage:  // a notice: its press action closes it
      return true;
    default:
      return false;
  }
}

bool needsPressAction(int role) {
  // These act by typing or adjusting, not by a press.
  return role != QAccessible::EditableText && role != QAccessible::Slider && role != QAccessible::SpinBox;
}

// Role and name of an item as its attached Accessible (or the control's own
// defaults for Quick Controls) gives them; role 0 when it has none.
struct Exposed {
  int role = 0;
  QString name;
  bool pressHandled = false;
};

Exposed exposedOf(QQuickItem* item) {
  Exposed e;
  if (const QObject* a = accessibleOf(item)) {
    e.role = a->property("role").toInt();
    e.name = a->property("name").toString().trimmed();
    // A press counts as handled when anything is connected to the attached object's pressAction or
    // toggleAction.
    e.pressHandled = ui::signalReceivers(a, SIGNAL(pressAction())) > 0 ||
                     ui::signalReceivers(a, SIGNAL(toggleAction())) > 0;
  }
  // Quick Controls act on their own press action and are named by their text.
  if (item->inherits("QQuickAbstractButton") || item->inherits("QQuickComboBox")) {
    e.pressHandled = true;
    if (e.name.isEmpty()) e.name = item->property("text").toString().trimmed();
    if (e.role == 0) e.role = item->inherits("QQuickComboBox") ? QAccessible::ComboBox : QAccessible::Button;
  }
  return e;
}

bool isNamedControl(QQuickItem* item) {
  // Both are needed: a control role and a non-empty trimmed name.
  const Exposed e = exposedOf(item);
  return isControlRole(e.role) && !e.name.isEmpty();
}

// Inside (or holding) a named control: a field's menu area, the image under a
// button's tap area.
bool partOfNamedControl(QQuickItem* item) {
  // Ancestors first, then visible descendants; each test rebuilds exposedOf, so the cost grows
  // with depth and subtree size.
  for (QQuickItem* p = item->parentItem(); p; p = p->parentItem())
    if (isNamedControl(p)) return true;
  bool holds = false;
  walk(item, [&](QQuickItem* d) {
    if (d != item && isNamedControl(d)) holds = true;
  });
  return holds;
}

void checkAccessible(QQuickItem* layer, QStringList& out) {
  walk(layer, [&](QQuickItem* item) {
    // The same test as isControl.
    if (isInteractive(item) && !isIgnored(item)) {
      const Exposed e = exposedOf(item);
      // When both role and name are missing, only the missing role is reported.
      if (!isControlRole(e.role) || e.name.isEmpty()) {
        // Parts of a named control (or holders of one) are not reported.
        if (!partOfNamedControl(item))
          out << QStringLiteral("control without %1: %2")
                     .arg(isControlRole(e.role) ? QStringLiteral("a name") : QStringLiteral("a control role"),
                          describe(item));
      } else if (needsPressAction(e.role) && !e.pressHandled) {
        out << QStringLiteral("control without a press action: %1").arg(describe(item));
      }
    }
    // Images with no source are not checked.
    if (item->inherits("QQuickImageBase") && !item->property("source").toUrl().isEmpty() && !isIgnored(item)) {
      const Exposed e = exposedOf(item);
      if (e.name.isEmpty() && !partOfNamedControl(item))
        out << QStringLiteral("image neither named nor ignored: %1").arg(describe(item));
    }
  });
}

}  // namespace

QList<QQuickItem*> screenLayers(QQuickWindow* window) {
  QList<QQuickItem*> layers;
  // A null window or an empty content item gives no layers, so every check finds nothing.
  if (!window || window->contentItem()->childItems().isEmpty()) return layers;
  // The first child of the content item is taken as the module's root.
  QQuickItem* root = window->contentItem()->childItems().first();
  for (QQuickItem* child : root->childItems()) {
    if (!child->isVisible()) continue;
    // Only the stack's current page is checked, not the pages under it; a stack with no current
    // page adds nothing.
    if (child->objectName() == QLatin1String("pageStack")) {
      if (auto* page = child->property("currentItem").value<QQuickItem*>()) layers << page;
    } else {
      layers << child;
    }
  }
  return layers;
}

QStringList layoutProblems(QQuickWindow* window) {
  QStringList out;
  // The window's size is the screen bound for checkOnScreen.
  const QSizeF screen = window->size();
  for (QQuickItem* layer : screenLayers(window)) checkLayer(layer, screen, out);
  return out;
}

QStringList accessibilityProblems(QQuickWindow* window) {
  QStringList out;
  for (QQuickItem* layer : screenLayers(window)) checkAccessible(layer, out);
  return out;
}

}  // namespace ekyc::screens
