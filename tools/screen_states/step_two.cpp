// Step two: the phone choice, search results with two length buttons, one row
// being chosen, the decline spinner, and the fee table page.
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include "screen_states.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_two/ekyc_step_two_notifier.h"
#include "ui/page_stack.h"

namespace ekyc::screens {
namespace {

// Step two opens for the phone number typed in step one.
void phoneFromStepOne(Scene& s) {
  s.state<EKycStepOneNotifier>().setPhoneNumber(QStringLiteral("0912345678"));
}

// Step two after a search for the ending "79": groups of 7 and 9 digits.
EKycStepTwoNotifier& withResults(Scene& s) {
  auto& stepTwo = s.state<EKycStepTwoNotifier>();
  stepTwo.setSpecialNumberType(EKycStepTwoNotifier::kTailNumberType);
  stepTwo.onTailNumberEdited(QStringLiteral("79"));
  api::SearchSpecialAccountResponseModel::Data found;
  auto item = [](const char* account, const char* fee, const char* regular) {
    api::DataItem i;
    i.account = account;
    i.onlineFeeAmount = fee;
    i.offlineFeeAmount = regular;
    return i;
  };
  found.vip(7) = {item("1234579", "0", "15000000"), item("6868679", "25000000", "30000000"),
                  item("8686879", "1500000", "3000000")};
  found.vip(9) = {item("888888879", "18000000", "22000000")};
  stepTwo.showSearchResult(found);
  return stepTwo;
}

// Scrolls the account list to its end, where the decline link is.
void scrollListToEnd() {
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    auto* quick = qobject_cast<QQuickWindow*>(window);
    if (!quick) continue;
    if (auto* list = quick->contentItem()->findChild<QQuickItem*>(QStringLiteral("stepTwoList"))) {
      // The form above the rows first takes its height for the new rows
      // (length buttons, table head); it would push the end down afterwards.
      polishAll(quick);
      QMetaObject::invokeMethod(list, "positionViewAtEnd");
    }
  }
}

const ScreenStates kStates(
    "step_two",
    {
        {.name = "step_two_phone", .route = "/step_two", .before = phoneFromStepOne},
        {.name = "step_two_results",
         .route = "/step_two",
         .before = phoneFromStepOne,
         .after = [](Scene& s) { withResults(s); }},
        {.name = "step_two_selecting",
         .route = "/step_two",
         .before = phoneFromStepOne,
         .after =
             [](Scene& s) {
               withResults(s).setSelectingAccountNumber(QStringLiteral("6868679"));
               scrollListToEnd();
             }},
        {.name = "step_two_declining",
         .route = "/step_two",
         .before = phoneFromStepOne,
         .after =
             [](Scene& s) {
               withResults(s).setIsLoadingUnselectedAccount(true);
               scrollListToEnd();
             }},
        {.name = "fee_detail",
         .route = "/step_two",
         .before = phoneFromStepOne,
         .after =
             [](Scene& s) {
               if (auto* pages = dynamic_cast<ui::PageStack*>(s.services.navigation().navigator()))
                 pages->pushPage(QStringLiteral("step_two/FeeDetailModal.qml"));
             }},
    });

}  // namespace
}  // namespace ekyc::screens
