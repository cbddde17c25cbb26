#pragma once
// Modal alert dialogs raised by state objects (change-phone, existing-customer,
// service message).  State objects describe the dialog; the screens draw it.
// Each action closes its dialog after running its own step.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace ekyc {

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

// The dialogs of one services object.
class Dialogs {
public:
  // Not owned; nullptr: alerts are logged and dropped.
  void setPresenter(AlertPresenter* presenter) { presenter_ = presenter; }
  AlertPresenter* presenter() const { return presenter_; }
  void show(const AlertSpec& spec);

private:
  AlertPresenter* presenter_ = nullptr;
};

// The static form used by state objects: shows on the current services' Dialogs.
class Alerts {
public:
  static void show(const AlertSpec& spec);
};

}  // namespace ekyc
