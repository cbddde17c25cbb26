#pragma once
// What the QML pages reach as the singleton EkycApp: the state objects of the
// screens drawn here, the theme values of AppConfig, and the window services
// (page stack, notice sheet, alert dialogs, loading overlay).  One instance is
// built by whoever hosts the window (module, demo, shots, tests) and installed
// as the navigator of NavigatorHelper and the presenter of ToastHelper/Alerts.
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "ekyc_otp/ekyc_otp_notifier.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "ui/alert_controller.h"
#include "ui/loading_overlay.h"
#include "ui/notice_sheet.h"
#include "ui/page_stack.h"

class QQmlEngine;
class QJSEngine;

namespace ekyc::ui {

class UiServices : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(EkycApp)
  QML_SINGLETON
  Q_PROPERTY(QColor themeColor READ themeColor NOTIFY configChanged)
  Q_PROPERTY(QString logo READ logo NOTIFY configChanged)
  Q_PROPERTY(ekyc::EKycStepOneNotifier* stepOne READ stepOne CONSTANT)
  Q_PROPERTY(ekyc::EKycOTPNotifier* otp READ otp CONSTANT)
  Q_PROPERTY(ekyc::ui::PageStack* pageStack READ pageStack CONSTANT)
  Q_PROPERTY(ekyc::ui::NoticeSheet* notices READ notices CONSTANT)
  Q_PROPERTY(ekyc::ui::AlertController* alerts READ alerts CONSTANT)
  Q_PROPERTY(ekyc::ui::LoadingOverlay* overlay READ overlay CONSTANT)
  Q_PROPERTY(bool animations READ animations WRITE setAnimations NOTIFY animationsChanged)
public:
  UiServices(EKycStepOneNotifier& stepOne, EKycOTPNotifier& otp, QObject* parent = nullptr);
  ~UiServices() override;

  // The instance the QML engine hands out (the last one built and alive).
  static UiServices* instance();
  static UiServices* create(QQmlEngine*, QJSEngine*);

  QColor themeColor() const;
  QString logo() const;
  Q_INVOKABLE double bannerHeight(double screenWidth) const;

  EKycStepOneNotifier* stepOne() const { return stepOne_; }
  EKycOTPNotifier* otp() const { return otp_; }
  PageStack* pageStack() { return &pageStack_; }
  NoticeSheet* notices() { return &notices_; }
  AlertController* alerts() { return &alerts_; }
  LoadingOverlay* overlay() { return &overlay_; }

  bool animations() const { return animations_; }
  void setAnimations(bool on);

  // Makes this the navigator, notice presenter, alert presenter and overlay
  // in force; the destructor removes them again.
  void install();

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

private:
  EKycStepOneNotifier* stepOne_;
  EKycOTPNotifier* otp_;
  PageStack pageStack_;
  NoticeSheet notices_;
  AlertController alerts_;
  LoadingOverlay overlay_;
  bool animations_ = true;
  bool installed_ = false;
};

}  // namespace ekyc::ui
