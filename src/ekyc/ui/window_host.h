#pragma once
// Hosts the module's screens in one window: loads fonts, registers the QML
// module, shows EkycRoot over a UiServices and opens the initial route.  The
// demo, the shots tool and the UI tests all use it (offscreen for the last two).
#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

class QQuickView;
class QQuickItem;
class QQmlEngine;

namespace ekyc::ui {

class UiServices;

// Registers the "Ekyc" QML module of this library (idempotent).
void registerQmlModule();

class WindowHost {
public:
  // Builds the window at the given logical size; software rendering when
  // `software` (offscreen grabs need no GPU).
  WindowHost(UiServices& services, QSize size, bool software = false);
  ~WindowHost();

  QQuickView* view() { return view_.get(); }
  QQmlEngine* engine();
  QQuickItem* root();
  // Errors of loading EkycRoot ("" when it loaded).
  QString errors() const { return errors_; }
  // First item with this objectName, searched from the top page down, then
  // in the rest of the window (dialogs, sheet); nullptr when absent.
  QQuickItem* find(const QString& objectName);
  // The top page item of the stack.
  QQuickItem* topPage();
  void resize(QSize size);
  // Renders the window now.
  QImage grab();

private:
  std::unique_ptr<QQuickView> view_;
  QString errors_;
};

}  // namespace ekyc::ui
