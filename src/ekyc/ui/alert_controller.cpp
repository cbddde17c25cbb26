/*
 * Keeps the open alert dialogs in a vector in opening order, the last one on top, each under its
 * own id so QML can address a dialog after others close. Every change to the vector emits
 * dialogsChanged, which makes QML read the dialogs list again.
 */
#include "ui/alert_controller.h"

#include <QVariantMap>

namespace ekyc::ui {

AlertController::AlertController(QObject* parent) : QObject(parent) {}

void AlertController::showAlert(const AlertSpec& spec) {
  // Ids start at 1 and only grow, so an id QML keeps from a closed dialog finds nothing.
  open_.push_back({nextId_++, spec});
  emit dialogsChanged();
}

QVariantList AlertController::dialogs() const {
  QVariantList list;
  for (const auto& d : open_) {
    QStringList actions;
    for (const auto& a : d.spec.actions) actions << a.title;
    list << QVariantMap{{"id", d.id},
                        {"key", d.spec.key},
                        {"title", d.spec.title},
                        {"paragraphs", d.spec.paragraphs},
                        {"actions", actions}};
  }
  return list;
}

QString AlertController::topKey() const { return open_.empty() ? QString() : open_.back().spec.key; }

void AlertController::choose(int id, int index) {
  auto it = std::find_if(open_.begin(), open_.end(), [id](const Open& o) { return o.id == id; });
  // An unknown id or an index outside the actions is ignored.
  if (it == open_.end() || index < 0 || index >= static_cast<int>(it->spec.actions.size())) return;
  // Copy the step out first: it may open another dialog and move the vector.
  auto step = it->spec.actions[static_cast<size_t>(index)].onPressed;
  // The dialog closes before its step runs, so a dialog the step opens goes on top of a list that
  // no longer holds this one.
  dismiss(id);
  if (step) step();
}

void AlertController::dismiss(int id) {
  auto it = std::find_if(open_.begin(), open_.end(), [id](const Open& o) { return o.id == id; });
  if (it == open_.end()) return;
  open_.erase(it);
  emit dialogsChanged();
}

}  // namespace ekyc::ui
