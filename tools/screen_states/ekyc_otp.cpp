// The OTP page: both introductions, a complete code with the resend link
// usable, and the existing-customer dialog.
#include "ekyc_otp/ekyc_otp_notifier.h"
#include "screen_states.h"
#include "step_one/ekyc_step_one_notifier.h"

namespace ekyc::screens {
namespace {

// Registers the four OTP states under "ekyc_otp"; three open the step-one route and one opens step
// four, with its lead code set in `before` so the page reads it when it opens.
const ScreenStates kStates(
    "ekyc_otp",
    {
        {.name = "otp_step_one", .route = "/otp_step_one"},
        {.name = "otp_step_one_complete",
         .route = "/otp_step_one",
         .after =
             [](Scene& s) {
               // Six characters here, against five in the step-four state.
               s.state<EKycOTPNotifier>().setOtp(QStringLiteral("123456"));
               // Forty seconds of virtual time, one second per step, as a per-second countdown
               // would see them.
               for (int i = 0; i < 40; ++i) s.tick(1000);
             }},
        {.name = "otp_step_four_long_intro",
         .route = "/otp_step_four",
         .before = [](Scene& s) { s.state<EKycStepOneNotifier>().setLeadCode(QStringLiteral("LEAD-09")); },
         .after = [](Scene& s) { s.state<EKycOTPNotifier>().setOtp(QStringLiteral("12345")); }},
        {.name = "otp_lead04_dialog",
         .route = "/otp_step_one",
         .after = [](Scene& s) { s.state<EKycOTPNotifier>().showExistingCustomerDialog(); }},
    });

}  // namespace
}  // namespace ekyc::screens
