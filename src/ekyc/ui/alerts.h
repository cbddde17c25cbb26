#pragma once
// Modal alert dialogs raised by state objects (change-phone, existing-customer,
// service message).  State objects describe the dialog; the screen layer draws
// it.  Each action closes its dialog after running its own step.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace ekyc::ui {

struct AlertAction {
  QString title;
  std::function<void()> onPressed;  // may be empty: the action only closes
};

struct AlertSpec {
  QString key;              // identifies the dialog (objectName in the page tree)
  QString title;
  QStringList paragraphs;   // plain texts, one paragraph each
  std::vector<AlertAction> actions;
};

class AlertPresenter {
public:
  virtual ~AlertPresenter() = default;
  virtual void showAlert(const AlertSpec& spec) = 0;
};

// Process-wide entry point used by the state objects.
class Alerts {
public:
  // Does not take ownership; nullptr removes the presenter (alerts are then
  // logged and dropped).
  static void setPresenter(AlertPresenter* presenter);
  static AlertPresenter* presenter();
  static void show(const AlertSpec& spec);
};

}  // namespace ekyc::ui
