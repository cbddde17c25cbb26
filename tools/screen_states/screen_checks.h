#pragma once
// Checks over what a window shows, one list of plain findings each (empty:
// nothing wrong).  The window is looked at in layers: the page on top, then
// each overlay that is open (dialogs, notice, loading overlay); controls of
// different layers may lie over each other, controls of one layer may not.
//
// An interactive item is a MouseArea, an item with a TapHandler, a TextInput
// or TextEdit that can be edited, or a Quick Controls button, combo box or
// slider, visible and enabled.  It is a control unless it carries
// `Accessible.ignored: true` (areas that are no control: a modal barrier, the
// tap that ends editing).
#include <QString>
#include <QStringList>

class QQuickWindow;
class QQuickItem;

namespace ekyc::screens {

// Layout: a text cut short (elided, past its line limit) or wider or taller
// than its own box; a text or drawn item (rectangle, image, field) reaching
// past its parent's box or the screen's sides; a text or control below the
// screen's bottom with nothing to scroll it into view; two controls of one
// layer overlapping.
QStringList layoutProblems(QQuickWindow* window);

// Screen readers: every control has a control role (button, link, radio,
// check box, combo box, list item, editable text, ...), a name, and a press
// action when pressing is what it does; every image that is not part of a
// control has a name or is ignored.  Interactive items inside a control that
// is named (a field's menu area) belong to it.
QStringList accessibilityProblems(QQuickWindow* window);

// The layers looked at, top page first.
QList<QQuickItem*> screenLayers(QQuickWindow* window);

}  // namespace ekyc::screens
