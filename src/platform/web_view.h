#pragma once
// A web view that loads one URL with JavaScript enabled (terms, card
// information).  Pages create it through a factory so tests and the desktop
// demo can use the simulated one.  The embedded one is drawn by the screens
// with the system's web engine (Qt WebEngine, EKycWebView.qml); this object
// then only holds what it was asked to load.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace ekyc::platform {

class WebView {
public:
  virtual ~WebView() = default;
  virtual void load(const QString& url) = 0;
  virtual QString currentUrl() const = 0;
  virtual bool javaScriptEnabled() const = 0;
  // The page draws this view itself (a web engine inside the module's window).
  virtual bool drawnByScreens() const { return false; }
};

class SimulatedWebView : public WebView {
public:
  QStringList loaded;
  void load(const QString& url) override { loaded << url; }
  QString currentUrl() const override { return loaded.isEmpty() ? QString() : loaded.back(); }
  bool javaScriptEnabled() const override { return true; }
};

// The web engine view in the page: JavaScript on, media only on a user
// action, an off-the-record profile (no cookies, cache or history on disk).
class EmbeddedWebView : public WebView {
public:
  void load(const QString& url) override { url_ = url; }
  QString currentUrl() const override { return url_; }
  bool javaScriptEnabled() const override { return true; }
  bool drawnByScreens() const override { return true; }

private:
  QString url_;
};

}  // namespace ekyc::platform
