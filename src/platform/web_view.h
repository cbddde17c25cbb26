#pragma once
// A web view that loads one URL with JavaScript enabled (terms, card
// information).  Pages create it through a factory so tests and the desktop
// demo can use the simulated one; the real one is drawn by the screens.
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
};

class SimulatedWebView : public WebView {
public:
  QStringList loaded;
  void load(const QString& url) override { loaded << url; }
  QString currentUrl() const override { return loaded.isEmpty() ? QString() : loaded.back(); }
  bool javaScriptEnabled() const override { return true; }
};

}  // namespace ekyc::platform
