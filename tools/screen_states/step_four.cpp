// Step four: page 4.1 waiting for its data, filled, with every error and the
// notice; the searchable list over all provinces and over a district's wards
// with a query typed; page 4.2 waiting for its data, with one card (a special
// number and its fee), with several cards, without a card at a branch, with
// its errors; the card gift page.  The data are the stand-in's literal answers, read as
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
const QString kFourPointTwo = QStringLiteral("/step_four_point_two");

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

api::LeadInfoResponseModel leadInfo42(const char* answer, const char* type) {
  const standin::Json json = standin::literalAnswer(
      answer, {{"path", "/user-api/lead-auth/private/api/leadInfo"}, {"requestId", "state"}, {"fullName", "Nguyễn Thị Lan"},
               {"type", type}, {"phone", "0912345678"}, {"accountNumber", "0912888999"}, {"nameInCard", "NGUYEN THI LAN"}});
  return api::readRecord<api::LeadInfoResponseModel>(json.dump());
}

std::vector<api::EKycCard> cards(const char* answer) {
  const standin::Json json =
      standin::literalAnswer(answer, {{"path", "/user-api/lead-auth/private/api/cardInfo"}, {"requestId", "state"}});
  return api::readRecord<api::CardInfoResponseModel>(json.dump()).data.lstCard;
}

// Page 4.2 (already open) showing the card list and the lead data, as after its load.
EKycStepFourNotifier& loaded42(Scene& s, const char* lead, const char* type, const char* cardList) {
  auto& four = s.state<EKycStepFourNotifier>();
  try {
    four.showCards(cards(cardList));
    four.showLoadedLeadInfo42(leadInfo42(lead, type), provinceTree(false), provinceTree(true));
  } catch (const std::exception& e) {
    QTextStream(stderr) << "the stand-in's answer " << lead << " cannot be read: " << e.what() << "\n";
  }
  s.settle();
  return four;
}

// Scrolls page 4.2 just past the named item: it and everything above it
// leave the screen.
void scrollPast(Scene& s, const QString& name) {
  QQuickItem* flick = s.item(QStringLiteral("flick"));
  QQuickItem* item = s.item(name);
  if (!flick || !item) return;
  s.settle();
  QQuickItem* content = flick->property("contentItem").value<QQuickItem*>();
  const qreal bottom = item->mapToItem(content, QPointF(0, item->height())).y();
  const qreal most = qMax<qreal>(0, flick->property("contentHeight").toReal() - flick->height());
  // A screen tall enough to show the rest without scrolling that far stays at the top.
  const qreal y = bottom + flick->y();
  flick->setProperty("contentY", y <= most ? y : 0);
  s.settle();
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
        // The service never answers here: the page stays under its overlay.
        {.name = "step_four_point_two_loading", .route = kFourPointTwo},
        {.name = "step_four_point_two_one_card",
         .route = kFourPointTwo,
         .after = [](Scene& s) { loaded42(s, "lead/lead_info_42_card", "SPECIAL", "lead/card_info_one"); }},
        {.name = "step_four_point_two_several_cards",
         .route = kFourPointTwo,
         .after =
             [](Scene& s) {
               auto& four = loaded42(s, "lead/lead_info_42", "", "lead/card_info");
               if (QObject* store = s.item(QStringLiteral("stepFourPointTwoPage"))->property("store").value<QObject*>()) {
                 QMetaObject::invokeMethod(store, "chooseCard", Q_ARG(int, 0));
                 QMetaObject::invokeMethod(store, "toggleDetail");
               }
               four.setOpenVirtualCard(0);
               s.settle();
               scrollPast(s, QStringLiteral("emailField"));
             }},
        {.name = "step_four_point_two_no_card_branch",
         .route = kFourPointTwo,
         .after =
             [](Scene& s) {
               loaded42(s, "lead/lead_info_42_branch", "", "lead/card_info_none");
               scrollPast(s, QStringLiteral("emailField"));
             }},
        // No card choice, no virtual-card choice, no answer, no branch, an
        // e-mail in capitals and a username too short, then "Tiếp tục".
        {.name = "step_four_point_two_errors",
         .route = kFourPointTwo,
         .after =
             [](Scene& s) {
               auto& four = loaded42(s, "lead/lead_info_42", "", "lead/card_info_one");
               four.setFourPointTwoField(QStringLiteral("email"), QStringLiteral("KhachHang@Example.com"));
               four.setFourPointTwoField(QStringLiteral("userNameRegisterIxo"), QStringLiteral("ab"));
               four.submitFourPointTwo();
               s.settle();
             }},
        {.name = "step_four_point_two_errors_below",
         .route = kFourPointTwo,
         .after =
             [](Scene& s) {
               auto& four = loaded42(s, "lead/lead_info_42", "", "lead/card_info_one");
               if (QObject* store = s.item(QStringLiteral("stepFourPointTwoPage"))->property("store").value<QObject*>())
                 QMetaObject::invokeMethod(store, "chooseCard", Q_ARG(int, 0));
               four.setFourPointTwoField(QStringLiteral("receiveAtHomeDetail"), QString());
               four.setFourPointTwoField(QStringLiteral("receiveAtHomeWardsCode"), QString());
               four.submitFourPointTwo();
               s.settle();
               scrollPast(s, QStringLiteral("cardOffers"));
             }},
        {.name = "card_gift",
         .route = QStringLiteral("/ekyc_card_gift"),
         .before =
             [](Scene& s) {
               s.state<EKycStepFourNotifier>().setCardGiftUrl(
                   QStringLiteral("https://static.example.com/cards/visa-debit-gift.html"));
             }},
    });

}  // namespace
}  // namespace ekyc::screens
