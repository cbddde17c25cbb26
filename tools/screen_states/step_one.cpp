// Step one: empty, with both errors, busy, and the change-phone dialog.
#include "screen_states.h"
#include "step_one/ekyc_step_one_notifier.h"

namespace ekyc::screens {
namespace {

// Each state's lambda reaches the same notifier through the Scene, so whatever is set here is what
// the /step_one page shows when the shot is taken.
EKycStepOneNotifier& stepOne(Scene& s) { return s.state<EKycStepOneNotifier>(); }

const ScreenStates kStates(
    "step_one",
    {
        {.name = "step_one_empty", .route = "/step_one"},
        {.name = "step_one_errors",
         .route = "/step_one",
         .after =
             [](Scene& s) {
               // The order matters: the phone is valid at first, so the submit check flags only
               // the four-digit ID. The phone is then replaced with "0012" and checked on its own,
               // which leaves both errors showing together.
               stepOne(s).setPhoneNumber(QStringLiteral("0912345678"));
               stepOne(s).setIdNumber(QStringLiteral("1234"));
               stepOne(s).onSubmit();  // ID error
               stepOne(s).setPhoneNumber(QStringLiteral("0012"));
               stepOne(s).validatePhoneNumber();  // phone error
             }},
        {.name = "step_one_loading",
         .route = "/step_one",
         .after =
             [](Scene& s) {
               // The fields get full-length values (ten-digit phone, twelve-digit ID), so the busy
               // state appears over a filled form with no field errors.
               stepOne(s).setPhoneNumber(QStringLiteral("0912345678"));
               stepOne(s).setIdNumber(QStringLiteral("012345678901"));
               stepOne(s).setIsLoading(true);
             }},
        {.name = "step_one_lead02_dialog",
         .route = "/step_one",
         .after =
             [](Scene& s) {
               stepOne(s).setPhoneNumber(QStringLiteral("0912345672"));
               stepOne(s).setIdNumber(QStringLiteral("012345678901"));
               // The dialog gets a number other than the one typed, so the two numbers are not the
               // same.
               stepOne(s).showChangePhoneDialog(QStringLiteral("0987654321"));
             }},
    });

}  // namespace
}  // namespace ekyc::screens
