// The end of step four: the contract confirmation sheet over page 4.2 (ready,
// and busy asking for the final OTP), the contract page (simulated web view),
// and the success page with a full outcome, a fee to pay without a card, and
// an outcome without "data".  Outcomes are the stand-in's literal answers.
#include "api/models/json_reader.h"
#include "api/models/response/step_four_response_models.h"
#include "ekyc_otp/ekyc_otp_notifier.h"
#include "helpers/app_data.h"
#include "screen_states.h"
#include "standin_answers.h"
#include "step_four/ekyc_step_four_notifier.h"

namespace ekyc::screens {
namespace {

void showSheet(Scene& s) {
  s.services.overlay().hide();
  emit s.state<EKycStepFourNotifier>().fourPointTwoAccepted();
  s.settle();
}

void keepOutcome(Scene& s, const standin::Json& json) {
  s.state<EKycOTPNotifier>().setFinishResponseModel(api::readRecord<api::FinishResponseModel>(json.dump()));
}

standin::Json fullOutcome() {
  return standin::literalAnswer("lead/finish", {{"path", "/user-api/lead-auth/private/api/confirmOTP"},
                                                {"requestId", "state"},
                                                {"accountNumber", "0912345678"},
                                                {"phone", "0912345678"},
                                                {"transactionId", "TXN123456"},
                                                {"sessionId", "SES654321"},
                                                {"fullName", "NGUYỄN THỊ LAN"}});
}

const ScreenStates kStates(
    "contract_success",
    {
        {.name = "contract_sheet", .route = QStringLiteral("/step_four_point_two"), .after = showSheet},
        // "Xác nhận" pressed: the service never answers here, the button spins.
        {.name = "contract_sheet_busy",
         .route = QStringLiteral("/step_four_point_two"),
         .after =
             [](Scene& s) {
               showSheet(s);
               s.state<EKycStepFourNotifier>().registerOTPFinalStep();
               s.settle();
             }},
        {.name = "contract_page",
         .route = QStringLiteral("/ekyc_contract"),
         .before = [](Scene& s) { s.services.data().setValue(QStringLiteral("jwt.screen-state")); }},
        {.name = "success_page", .route = QStringLiteral("/success_page"), .before = [](Scene& s) { keepOutcome(s, fullOutcome()); }},
        // A special number with its fee still to pay, no card.
        {.name = "success_page_fee_no_card",
         .route = QStringLiteral("/success_page"),
         .before =
             [](Scene& s) {
               standin::Json json = fullOutcome();
               json["data"]["accountNumber"] = "1689999999";
               json["data"]["fee"] = "1,000,000";
               json["data"]["van"] = "9704001234567";
               json["data"]["timeOfHolding"] = "23:59 31/12/2026";
               json["data"]["cardName"] = "";
               keepOutcome(s, json);
             }},
        {.name = "success_page_without_data",
         .route = QStringLiteral("/success_page"),
         .before =
             [](Scene& s) {
               keepOutcome(s, standin::literalAnswer("lead/finish_no_data",
                                                     {{"path", "/user-api/lead-auth/private/api/confirmOTP"},
                                                      {"requestId", "state"}}));
             }},
    });

}  // namespace
}  // namespace ekyc::screens
