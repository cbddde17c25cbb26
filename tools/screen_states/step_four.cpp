// Step four: page 4.1 waiting for its data, filled, with every error and the
// notice; the searchable list over all provinces and over a district's wards
// with a query typed.  The data are the stand-in's literal answers, read as
// the service client reads them.
#include <QQuickItem>
#include <QTextStream>

#include "api/models/json_reader.h"
#include "api/models/response/step_four_response_models.h"
#include "screen_states.h"
#include "standin_answers.h"
#include "step_four/ekyc_step_four_notifier.h"

namespace ekyc::screens {
namespace {

const QString kFourPointOne = QStringLiteral("/step_four_point_one");

api::LeadInfoResponseModel41 leadInfo41(const char* answer) {
  const standin::Json json = standin::literalAnswer(
      answer, {{"path", "/user-api/lead-auth/private/api/get-lead"}, {"requestId", "state"}, {"id", 1},
               {"phone", "0912345678"}, {"pid", "012345678901"}, {"fullName", "Nguyễn Thị Lan"}});
  return api::readRecord<api::LeadInfoResponseModel41>(json.dump());
}

ProvinceTree provinceTree(bool withBranch) {
  standin::Json json = standin::literalAnswer("lead/provinces");
  if (withBranch) {
    standin::Json kept = standin::Json::array();
    for (auto& p : json["data"]["provinceInfos"])
      if (p.contains("branchInfos") && !p["branchInfos"].empty()) kept.push_back(p);
    json["data"]["provinceInfos"] = kept;
  }
  return ProvinceTree(api::readRecord<api::ProvinceResponseModel>(json.dump()).data.provinceInfos);
}

// Page 4.1 (already open) showing the lead data of `answer`, as after its load.
EKycStepFourNotifier& loaded(Scene& s, const char* answer) {
  auto& four = s.state<EKycStepFourNotifier>();
  try {
    four.showLoadedLeadInfo41(leadInfo41(answer), provinceTree(false), provinceTree(true));
  } catch (const std::exception& e) {
    QTextStream(stderr) << "the stand-in's answer " << answer << " cannot be read: " << e.what() << "\n";
  }
  s.settle();
  return four;
}

// Taps a selector of the permanent-address picker and types query into the
// list page it opens.
void openList(Scene& s, const QString& selector, const QString& query) {
  if (QQuickItem* item = s.item(selector)) QMetaObject::invokeMethod(item, "tapped");
  s.settle();
  if (query.isEmpty()) return;
  if (QQuickItem* box = s.item(QStringLiteral("searchBox"))) {
    box->setProperty("text", query);
    QMetaObject::invokeMethod(box, "edited", Q_ARG(QString, query));
  }
}

const ScreenStates kStates(
    "step_four",
    {
        // The service never answers here: the page stays under its overlay.
        {.name = "step_four_point_one_loading", .route = kFourPointOne},
        {.name = "step_four_point_one_filled",
         .route = kFourPointOne,
         .after =
             [](Scene& s) {
               auto& four = loaded(s, "lead/lead_info_41");
               four.chooseUse(2);
             }},
        // No gender, an own current address, both details emptied and left,
        // then "Tiếp tục": every error of the page and the notice.
        {.name = "step_four_point_one_errors",
         .route = kFourPointOne,
         .after =
             [](Scene& s) {
               auto& four = loaded(s, "lead/lead_info_41_current_address");
               four.setPermanentDetail(QString());
               four.permanentDetailLeft();
               four.setCurrentDetail(QString());
               four.currentDetailLeft();
               four.submitFourPointOne();
             }},
        {.name = "step_four_list_provinces",
         .route = kFourPointOne,
         .after =
             [](Scene& s) {
               loaded(s, "lead/lead_info_41");
               openList(s, QStringLiteral("permanentAddress_province"), QString());
             }},
        {.name = "step_four_list_search",
         .route = kFourPointOne,
         .after =
             [](Scene& s) {
               loaded(s, "lead/lead_info_41");
               openList(s, QStringLiteral("permanentAddress_ward"), QStringLiteral("hang"));
             }},
    });

}  // namespace
}  // namespace ekyc::screens
