#pragma once
// What the QML pages reach as the singleton EkycApp: the theme values of
// AppConfig and the window parts (page stack, notice sheet, alert dialogs,
// loading overlay).  The state objects are singletons of their own (see
// StateRegistry).  One is built per window over a services object; it
// attaches its page stack, notice sheet and dialogs to those services for its
// lifetime, and the engine that draws the window hands it and the services'
// state objects out (attachTo).
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "helpers/loading_overlay.h"
#include "ui/alert_controller.h"
#include "ui/notice_sheet.h"
#include "ui/page_stack.h"

class QQmlEngine;
class QJSEngine;

namespace ekyc {
class Services;
}

namespace ekyc::ui {

class UiServices : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(EkycApp)
  QML_SINGLETON
  Q_PROPERTY(QColor themeColor READ themeColor NOTIFY configChanged)
  // The nearest shade of the theme colour that reads at 4.5:1 on white (and
  // white on it): for texts in the theme colour and the filled buttons.
  Q_PROPERTY(QColor themeTextColor READ themeTextColor NOTIFY configChanged)
  Q_PROPERTY(QString logo READ logo NOTIFY configChanged)
  Q_PROPERTY(ekyc::ui::PageStack* pageStack READ pageStack CONSTANT)
  Q_PROPERTY(ekyc::ui::NoticeSheet* notices READ notices CONSTANT)
  Q_PROPERTY(ekyc::ui::AlertController* alerts READ alerts CONSTANT)
  Q_PROPERTY(ekyc::LoadingOverlay* overlay READ overlay CONSTANT)
  Q_PROPERTY(bool animations READ animations WRITE setAnimations NOTIFY animationsChanged)
  // The system's text size setting as a factor (1 = normal, 1.3 = 130 %).
  // Every text size of the screens is multiplied by it (Theme.sp).
  Q_PROPERTY(double fontScale READ fontScale WRITE setFontScale NOTIFY fontScaleChanged)
public:
  explicit UiServices(Services& services, QObject* parent = nullptr);
  ~UiServices() override;

  // The instance attached to the engine that asks (QML singleton factory).
  static UiServices* create(QQmlEngine* engine, QJSEngine*);
  // Makes this the EkycApp of every page the engine loads.
  void attachTo(QQmlEngine* engine);
  static UiServices* of(QQmlEngine* engine);

  Services& services() { return services_; }

  QColor themeColor() const;
  QColor themeTextColor() const;
  QString logo() const;
  Q_INVOKABLE double bannerHeight(double screenWidth) const;
  // Contrast ratio of two colours (Theme.textOn).
  Q_INVOKABLE double contrast(const QColor& a, const QColor& b) const;

  PageStack* pageStack() { return &pageStack_; }
  NoticeSheet* notices() { return &notices_; }
  AlertController* alerts() { return &alerts_; }
  LoadingOverlay* overlay() const;

  bool animations() const { return animations_; }
  void setAnimations(bool on);

  double fontScale() const { return fontScale_; }
  // Values outside [0.5, 3] are clamped; not a number is ignored.
  void setFontScale(double scale);

  // Page hooks.
  // The splash page started: its logic (cameras to step one, the "config"
  // handler) lives as long as the page.
  Q_INVOKABLE void splashStarted(QObject* page);
  Q_INVOKABLE void stepOnePageStarted();
  // Closes the top page through NavigatorHelper (history kept in step).
  Q_INVOKABLE void closeTopPage();

signals:
  void configChanged();
  void animationsChanged();
  void fontScaleChanged();

private:
  Services& services_;
  PageStack pageStack_;
  NoticeSheet notices_;
  AlertController alerts_;
  bool animations_ = true;
  double fontScale_ = 1.0;
};

// WCAG 2 contrast ratio of two opaque colours (1 to 21).
double contrastRatio(const QColor& a, const QColor& b);
// `colour` itself when it reaches `ratio` against `background`, else the
// nearest shade of it (same hue and saturation, darker or lighter) that does.
QColor readableShade(const QColor& colour, const QColor& background, double ratio = 4.5);

// The text size factor of the system this process runs on: EKYC_FONT_SCALE
// when set (a number such as 1.3), else 1.  Hosts that know the phone's
// setting pass it through ekyc_module_set_font_scale.
double systemFontScale();

}  // namespace ekyc::ui
