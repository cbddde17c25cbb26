#pragma once
// Hosts the module's screens in one window: loads fonts, registers the QML
// module and shows EkycRoot over a UiServices.  ModuleRoot builds it.
#include <QImage>
#include <QSize>
#include <QString>
#include <QWindow>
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
  // `software` (offscreen grabs need no GPU).  With a native parent handle the
  // window is placed inside the host's window and follows its size.
  WindowHost(UiServices& services, QSize size, bool software = false, WId parent = 0);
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
  UiServices& services_;
  std::unique_ptr<QWindow> hostWindow_;  // the host's window, when embedded
  std::unique_ptr<QQuickView> view_;
  QString errors_;
};

}  // namespace ekyc::ui
