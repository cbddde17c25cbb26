/*
 * Carries the demo's customer from the contract confirmation over page 4.2 through the contract,
 * the final OTP and the success page. It drives the step-four and OTP notifiers directly and
 * presses buttons through their action signal. Each stage waits for the next page; on a timeout it
 * says what failed, sometimes takes a named snapshot, and returns false.
 */
#include "contract_walk.h"

#include <QQuickItem>

#include "ekyc_otp/ekyc_otp_notifier.h"
#include "helpers/navigator_helper.h"
#include "shell/module_root.h"
#include "shell/state_registry.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "ui/ui_services.h"
#include "ui/window_host.h"

namespace ekyc::demo {

namespace {

// Presses a button of the window as a tap would (its action signal).
bool press(ModuleRoot& root, const QString& name) {
  QQuickItem* item = root.window().find(name);
  if (!item) return false;
  // invokeMethod returns false when the item has no actionPressed method, so a wrong item fails
  // like a missing one.
  return QMetaObject::invokeMethod(item, "actionPressed");
}

bool sheetShown(ModuleRoot& root) {
  QQuickItem* sheet = root.window().root()->findChild<QQuickItem*>(QStringLiteral("contractSheet"));
  // An absent sheet and a hidden sheet both count as not shown.
  return sheet && sheet->isVisible();
}

}  // namespace

bool contractWalk(ModuleRoot& root, const WalkHooks& hooks, const QString& otpCode) {
  ui::PageStack& stack = *root.ui().pageStack();
  auto& four = root.services().states().get<EKycStepFourNotifier>();
  // Every wait of the walk uses the same 30-second limit.
  const auto waitUntil = [&](const std::function<bool()>& pred) { return hooks.waitUntil(pred, 30000); };

  // Requiring step four to be idle as well means the submit from 4.2 has been answered before the
  // walk goes on.
  if (!waitUntil([&] { return sheetShown(root) && !four.isLoading(); })) {
    hooks.say(QStringLiteral("the contract confirmation did not open over page 4.2 (%1)").arg(stack.topRouteName()));
    hooks.snap(QStringLiteral("step_four_point_two_after_submit"));
    return false;
  }
  hooks.snap(QStringLiteral("contract_sheet"));

  hooks.say(QStringLiteral("user opens \" Giấy đăng ký kiêm hợp đồng\""));
  // The contract page is pushed by route rather than through the sheet's link.
  NavigatorHelper::pushNamed(QStringLiteral("/ekyc_contract"));
  hooks.snap(QStringLiteral("contract"));
  hooks.say(QStringLiteral("user taps \"Đồng ý\""));
  // A missing agree button fails at once; otherwise agreeing must bring the sheet back into view.
  if (!press(root, QStringLiteral("agreeButton")) || !waitUntil([&] { return sheetShown(root); })) {
    hooks.say(QStringLiteral("the contract page did not return to the confirmation"));
    return false;
  }

  hooks.say(QStringLiteral("user taps \"Xác nhận\": the final OTP is requested"));
  // The press result is not checked here; the wait below catches a press that did nothing.
  press(root, QStringLiteral("sheetConfirmButton"));
  if (!waitUntil([&] { return stack.topUrl().endsWith(QLatin1String("EKycOtp.qml")) && !four.isLoadingRegisterOTP(); })) {
    hooks.say(QStringLiteral("the final OTP page did not open"));
    hooks.snap(QStringLiteral("contract_sheet_after_confirm"));
    return false;
  }
  hooks.snap(QStringLiteral("otp_step_four"));
  auto& otp = root.services().states().get<EKycOTPNotifier>();
  hooks.say(QStringLiteral("user types the code and taps \"Tiếp tục\""));
  // The code is set on the notifier and confirmed through it, not typed into the page's field.
  otp.setOtp(otpCode);
  otp.stepFourConfirmOTP();
  if (!waitUntil([&] { return stack.topRouteName() == QLatin1String("/success_page") && !otp.isLoading(); })) {
    hooks.say(QStringLiteral("the success page did not open"));
    hooks.snap(QStringLiteral("otp_step_four_after_confirm"));
    return false;
  }
  hooks.snap(QStringLiteral("success"));
  hooks.say(QStringLiteral("user taps \"Hoàn thành\": the outcome goes to the host on \"success\""));
  // Only that the press could be made is checked; nothing here waits for what the host receives.
  if (!press(root, QStringLiteral("finishButton"))) {
    hooks.say(QStringLiteral("the success page has no \"Hoàn thành\""));
    return false;
  }
  return true;
}

}  // namespace ekyc::demo
