/*
 * Fills in and submits the services page (4.2) through the QML store object held in the page's
 * "store" property. It first waits on EKycStepFourNotifier until the lead info and cards have
 * loaded, or the load has failed. Then it calls the store's invokable methods by name: first card
 * and its type, delivery option 0, virtual card option 1, security question 0 with an answer, and
 * the first branch of the first province that has one. Finally it calls submit and decides the
 * outcome from the notifier's fourPointTwoAccepted signal and its isLoading flag.
 */
#include "services_walk.h"

#include <QQuickItem>

#include "shell/module_root.h"
#include "shell/state_registry.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "ui/window_host.h"

namespace ekyc::demo {

bool servicesWalk(ModuleRoot& root, const WalkHooks& hooks) {
  auto& four = root.services().states().get<EKycStepFourNotifier>();
  // Stopping on leadInfo42LoadFailed avoids waiting out the full timeout when the load fails;
  // isLoadedLeadInfo42 is then checked again to tell success apart from failure or a timeout.
  if (!hooks.waitUntil([&] { return (four.isLoadedLeadInfo42() && !four.cards().empty()) || four.leadInfo42LoadFailed(); },
                       15000) ||
      !four.isLoadedLeadInfo42()) {
    hooks.say(QStringLiteral("page 4.2 could not load its data"));
    hooks.snap(QStringLiteral("step_four_point_two_failed"));
    return false;
  }
  QQuickItem* page = root.window().find(QStringLiteral("stepFourPointTwoPage"));
  // The store is read as a QObject property of the page item; a missing page or property is
  // reported as the page not being on top.
  QObject* store = page ? page->property("store").value<QObject*>() : nullptr;
  if (!store) {
    hooks.say(QStringLiteral("page 4.2 is not on top"));
    return false;
  }
  hooks.snap(QStringLiteral("step_four_point_two_loaded"));

  const auto& card = four.cards().front();
  hooks.say(QStringLiteral("user wants a card (\"%1\") delivered to the current address, no virtual card, "
                           "answers the security question and picks a branch")
                .arg(QString::fromStdString(card.title)));
  // These calls go through the meta-object system by method name, and their bool results are
  // ignored, so a name the store does not have does nothing here.
  QMetaObject::invokeMethod(store, "chooseCard", Q_ARG(int, 0));
  QMetaObject::invokeMethod(store, "chooseCardType", Q_ARG(QString, QString::fromStdString(card.cardType)));
  QMetaObject::invokeMethod(store, "chooseDelivery", Q_ARG(int, 0));
  QMetaObject::invokeMethod(store, "chooseVirtualCard", Q_ARG(int, 1));
  QMetaObject::invokeMethod(store, "chooseSecretQuestion", Q_ARG(int, 0));
  QMetaObject::invokeMethod(store, "setAnswer", Q_ARG(QString, QStringLiteral("Nguyễn Thị Hoa")));
  // The first branch of the first province that has one.
  for (const auto& province : four.provinceInfosHasBrannch().provinces()) {
    if (province.branchInfos.empty()) continue;
    const auto& branch = province.branchInfos.front();
    QMetaObject::invokeMethod(store, "chooseBranchProvince", Q_ARG(QString, QString::fromStdString(province.provinceCode)),
                              Q_ARG(QString, QString::fromStdString(province.provinceName)), Q_ARG(bool, true));
    QMetaObject::invokeMethod(store, "chooseBranch", Q_ARG(QString, QString::fromStdString(branch.branchCode)),
                              Q_ARG(QString, QString::fromStdString(branch.branchAddress)),
                              Q_ARG(QString, QString::fromStdString(branch.branchName)));
    break;
  }
  hooks.snap(QStringLiteral("step_four_point_two_filled"));

  hooks.say(QStringLiteral("user taps \"Tiếp tục\""));
  bool accepted = false;
  // Connected before submit, so an acceptance emitted while submit is still running is seen.
  const auto connection = QObject::connect(&four, &EKycStepFourNotifier::fourPointTwoAccepted, [&] { accepted = true; });
  QMetaObject::invokeMethod(store, "submit");
  // Sent unless the checks stopped it; then answered once the page is no longer busy.
  const bool sent = four.isLoading() || accepted;
  const bool answered = sent && hooks.waitUntil([&] { return !four.isLoading(); }, 15000);
  // Disconnect before the lambda's captured local accepted goes out of scope.
  QObject::disconnect(connection);
  hooks.snap(QStringLiteral("step_four_point_two_submitted"));
  // Both must hold: the page finished loading within the wait, and the accepted signal arrived.
  if (!answered || !accepted) {
    hooks.say(QStringLiteral("the services were not accepted"));
    return false;
  }
  hooks.say(QStringLiteral("services accepted"));
  return true;
}

}  // namespace ekyc::demo
