#pragma once
// Draws the alerts of Alerts::show in the window: keeps the open dialogs (the
// newest on top) and runs an action when the user picks it.
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <vector>

#include "helpers/dialogs.h"

namespace ekyc::ui {

class AlertController : public QObject, public AlertPresenter {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("provided by EkycApp")
  // Each entry: {id, key, title, paragraphs, actions (titles)}; last is on top.
  Q_PROPERTY(QVariantList dialogs READ dialogs NOTIFY dialogsChanged)
  Q_PROPERTY(bool isOpen READ isOpen NOTIFY dialogsChanged)
public:
  explicit AlertController(QObject* parent = nullptr);

  void showAlert(const AlertSpec& spec) override;
  QVariantList dialogs() const;
  bool isOpen() const { return !open_.empty(); }
  // Key of the top dialog, empty when none is open.
  QString topKey() const;

  // Runs action `index` of dialog `id`, then closes that dialog.
  Q_INVOKABLE void choose(int id, int index);
  // Closes dialog `id` without an action.
  Q_INVOKABLE void dismiss(int id);

signals:
  void dialogsChanged();

private:
  struct Open {
    int id;
    AlertSpec spec;
  };
  std::vector<Open> open_;
  int nextId_ = 1;
};

}  // namespace ekyc::ui
