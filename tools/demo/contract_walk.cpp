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
  return QMetaObject::invokeMethod(item, "actionPressed");
}

bool sheetShown(ModuleRoot& root) {
  QQuickItem* sheet = root.window().root()->findChild<QQuickItem*>(QStringLiteral("contractSheet"));
  return sheet && sheet->isVisible();
}

}  // namespace

bool contractWalk(ModuleRoot& root, const WalkHooks& hooks, const QString& otpCode) {
  ui::PageStack& stack = *root.ui().pageStack();
  auto& four = root.services().states().get<EKycStepFourNotifier>();
  const auto waitUntil = [&](const std::function<bool()>& pred) { return hooks.waitUntil(pred, 30000); };

  if (!sheetShown(root)) {
    if (stack.topRouteName() != QLatin1String("/step_four_point_two")) {
      hooks.say(QStringLiteral("the walk is not on page 4.2 (%1)").arg(stack.topRouteName()));
      return false;
    }
    if (!waitUntil([&] { return four.isLoadedLeadInfo42() || four.leadInfo42LoadFailed(); }) || !four.isLoadedLeadInfo42()) {
      hooks.say(QStringLiteral("page 4.2 could not load its data"));
      hooks.snap(QStringLiteral("step_four_point_two_failed"));
      return false;
    }
    hooks.say(QStringLiteral("user wants a debit card delivered home (no virtual card), answers the security "
                             "question and chooses the branch HN001"));
    four.setOpenPrimeCard(0);
    four.setOpenVirtualCard(1);
    four.setReceiveCardAt(0);
    four.setFourPointTwoField(QStringLiteral("isRegisterCard"), true);
    four.setFourPointTwoField(QStringLiteral("isRegisterCardVirtual"), false);
    four.setFourPointTwoField(QStringLiteral("isReceiveAtHome"), true);
    if (four.fourPointTwoRequestModel() && four.fourPointTwoRequestModel()->cardRegister.empty() && !four.cards().empty())
      four.setFourPointTwoField(QStringLiteral("cardRegister"), QString::fromStdString(four.cards().front().cardType));
    four.setFourPointTwoField(QStringLiteral("answerQuestion"), QStringLiteral("Trường Tiểu học Kim Đồng"));
    four.setFourPointTwoField(QStringLiteral("receiveCardBranchCode"), QStringLiteral("HN001"));
    hooks.snap(QStringLiteral("step_four_point_two_filled"));
    hooks.say(QStringLiteral("user taps \"Tiếp tục\""));
    four.submitFourPointTwo();
    if (!waitUntil([&] { return sheetShown(root) && !four.isLoading(); })) {
      hooks.say(QStringLiteral("the contract confirmation did not open"));
      hooks.snap(QStringLiteral("step_four_point_two_after_submit"));
      return false;
    }
  }
  hooks.snap(QStringLiteral("contract_sheet"));

  hooks.say(QStringLiteral("user opens \" Giấy đăng ký kiêm hợp đồng\""));
  NavigatorHelper::pushNamed(QStringLiteral("/ekyc_contract"));
  hooks.snap(QStringLiteral("contract"));
  hooks.say(QStringLiteral("user taps \"Đồng ý\""));
  if (!press(root, QStringLiteral("agreeButton")) || !waitUntil([&] { return sheetShown(root); })) {
    hooks.say(QStringLiteral("the contract page did not return to the confirmation"));
    return false;
  }

  hooks.say(QStringLiteral("user taps \"Xác nhận\": the final OTP is requested"));
  press(root, QStringLiteral("sheetConfirmButton"));
  if (!waitUntil([&] { return stack.topUrl().endsWith(QLatin1String("EKycOtp.qml")) && !four.isLoadingRegisterOTP(); })) {
    hooks.say(QStringLiteral("the final OTP page did not open"));
    hooks.snap(QStringLiteral("contract_sheet_after_confirm"));
    return false;
  }
  hooks.snap(QStringLiteral("otp_step_four"));
  auto& otp = root.services().states().get<EKycOTPNotifier>();
  hooks.say(QStringLiteral("user types the code and taps \"Tiếp tục\""));
  otp.setOtp(otpCode);
  otp.stepFourConfirmOTP();
  if (!waitUntil([&] { return stack.topRouteName() == QLatin1String("/success_page") && !otp.isLoading(); })) {
    hooks.say(QStringLiteral("the success page did not open"));
    hooks.snap(QStringLiteral("otp_step_four_after_confirm"));
    return false;
  }
  hooks.snap(QStringLiteral("success"));
  hooks.say(QStringLiteral("user taps \"Hoàn thành\": the outcome goes to the host on \"success\""));
  if (!press(root, QStringLiteral("finishButton"))) {
    hooks.say(QStringLiteral("the success page has no \"Hoàn thành\""));
    return false;
  }
  return true;
}

}  // namespace ekyc::demo
