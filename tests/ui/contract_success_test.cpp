// The end of step four through the real QML against the stand-in: the
// contract confirmation sheet over page 4.2, the contract page (simulated web
// view), the final OTP and the success page with its rows, guide link and the
// outcome handed to the host.
#include <QJsonDocument>
#include <QJsonObject>

#include "api/models/response/step_four_response_models.h"
#include "ekyc_otp/ekyc_otp_notifier.h"
#include "helpers/navigator_helper.h"
#include "shell/state_registry.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "standin_service.h"
#include "ui_fixture.h"

namespace ekyc::testing {
namespace {

// Fixture for the contract sheet, contract page and success page. Most tests start from
// openSheet(); tests of the success page alone either fill in the outcome with openSuccess() or go
// through the final OTP first.
class ContractSuccess : public PageTest {
protected:
  // Returns the step-four state object held in the services' registry, so every step of a test
  // reads and writes that one instance.
  EKycStepFourNotifier& four() { return services().states().get<EKycStepFourNotifier>(); }
  // The static_cast assumes this fixture's services() hands out a platform::SimulatedUrlOpener;
  // tests read its opened list and set canOpenAnswer through it.
  platform::SimulatedUrlOpener& opener() { return static_cast<platform::SimulatedUrlOpener&>(services().urlOpener()); }

  // A registration that resumes at step four (stand-in: phone ending in 8),
  // page 4.2 opened and accepted by the service: the sheet shows.
  void registerLead() {
    auto& one = services().states().get<EKycStepOneNotifier>();
    one.setPhoneNumber(QStringLiteral("0912345678"));
    one.setIdNumber(QStringLiteral("012345678901"));
    // The wait below needs both a value in services().data() and loading ended before settle()
    // lets the QML catch up. A failed ASSERT in this void helper returns only from registerLead,
    // not from the calling test.
    one.onSubmit();
    ASSERT_TRUE(waitUntil([&] { return services().data().getValue().has_value() && !one.isLoading(); }));
    settle();
  }
  void openSheet() {
    registerLead();
    // The route is pushed before loadLeadInfo42 is called; the wait then needs the lead info
    // loaded and app_'s overlay hidden.
    NavigatorHelper::pushNamed(QStringLiteral("/step_four_point_two"));
    four().loadLeadInfo42();
    ASSERT_TRUE(waitUntil([&] { return four().isLoadedLeadInfo42() && !app_->overlay()->isVisible(); }));
    settle();
    // Emitting fourPointTwoAccepted directly skips filling in page 4.2; the sheet is expected to
    // open in response.
    emit four().fourPointTwoAccepted();
    settle();
    ASSERT_TRUE(sheetShown());
    // Drops what fakeHost_ recorded during registration, so later event checks see only what the
    // sheet's actions cause, which is why some tests expect a single event or none.
    fakeHost_->clear();
  }
  bool sheetShown() {
    // Searches the whole window tree; an item that is missing and an item that is hidden both
    // count as not shown.
    QQuickItem* sheet = root_->window().root()->findChild<QQuickItem*>(QStringLiteral("contractSheet"));
    return sheet && sheet->isVisible();
  }
  // The session token, or an empty string when none is stored; used to build the expected contract
  // URL.
  QString token() { return services().data().getValue().value_or(QString()); }

  // The success page for an outcome, as the final confirmation leaves it.
  void openSuccess(const std::string& json) {
    // Skips the OTP exchange: the parsed outcome is put on the OTP state object before the success
    // route is pushed.
    services().states().get<EKycOTPNotifier>().setFinishResponseModel(
        api::FinishResponseModel::fromJson(api::Json::parse(json)));
    NavigatorHelper::pushNamed(QStringLiteral("/success_page"));
    settle();
  }
  // label (trimmed) -> value of the rows shown; dashed separators as "--".
  QStringList shownRows() {
    QStringList out;
    QQuickItem* page = root_->window().topPage();
    for (const QVariant& v : page->property("rows").toList()) {
      const QVariantMap row = v.toMap();
      if (row.value("kind") == QLatin1String("dashes")) {
        out << QStringLiteral("--");
        continue;
      }
      const QString label = row.value("label").toString().trimmed();
      QQuickItem* item = need(QStringLiteral("row_") + label);
      out << label + QStringLiteral(" = ") + (item ? textOf(item->findChild<QQuickItem*>(QStringLiteral("value"))) : QString());
    }
    return out;
  }
};

// ---- the confirmation sheet ----

TEST_F(ContractSuccess, SheetLinksOpenTheirDocumentsOrTellTheyCannot) {
  openSheet();
  const ModuleSettings& s = services().settings();
  // Each sheet link's objectName, paired with the settings URL it must open.
  const struct {
    const char* link;
    QString url;
  } links[] = {{"paymentAccountLink", s.paymentAccountConditionsUrl},
               {"debitCardLink", s.debitCardConditionsUrl},
               {"electronicBankingLink", s.electronicBankingConditionsUrl}};
  for (const auto& l : links) {
    SCOPED_TRACE(l.link);
    // Cleared before each tap so the " | " join shows every URL one tap opened; a second opening
    // would make the comparison fail.
    opener().opened.clear();
    tap(window(), need(QString::fromLatin1(l.link)));
    EXPECT_EQ(opener().opened.join(" | ").toStdString(), l.url.toStdString());
    EXPECT_FALSE(app_->notices()->isOpen());
  }
  // With canOpenAnswer false the opener reports it cannot open, and the sheet answers with a
  // notice; after the notice closes the sheet is still there.
  opener().canOpenAnswer = false;
  tap(window(), need(QStringLiteral("debitCardLink")));
  EXPECT_TRUE(app_->notices()->isOpen());
  EXPECT_EQ(app_->notices()->message(), QStringLiteral("Lỗi không tìm thấy Tarvel IXO"));
  closeNotice();
  EXPECT_TRUE(sheetShown());
}

TEST_F(ContractSuccess, ConfirmAsksOnceForTheFinalOtpAndATapWhileBusyIsIgnored) {
  openSheet();
  // Delays registerOTP responses by 1000 ms, so the second tap below lands while the first request
  // is still pending.
  standin::Scenario slow;
  slow.pathContains = "registerOTP";
  slow.delayMs = 1000;
  standin_->setScenario(slow);
  tapItem(QStringLiteral("sheetConfirmButton"));
  EXPECT_TRUE(four().isLoadingRegisterOTP());
  EXPECT_TRUE(need(QStringLiteral("sheetConfirmButton"))->findChild<QQuickItem*>(QStringLiteral("spinner"))->isVisible());
  tapItem(QStringLiteral("sheetConfirmButton"));  // busy: ignored
  ASSERT_TRUE(waitUntil([&] { return !four().isLoadingRegisterOTP(); }));
  settle();
  // Exactly one request reached the service despite two taps, and only the TNC success event was
  // sent.
  EXPECT_EQ(requestsTo("registerOTP"), 1);
  EXPECT_EQ(eventNames(), QStringList{QStringLiteral("REGISTER_eKYC_TNC_SUCCESS")});
  // The final OTP page (short introduction) covers the sheet ...
  EXPECT_TRUE(topUrl().endsWith(QLatin1String("EKycOtp.qml")));
  EXPECT_FALSE(sheetShown());
  // The confirmation session from the registerOTP answer is stored on the step-one object with the
  // "otp-" prefix.
  EXPECT_TRUE(services().states().get<EKycStepOneNotifier>().sessionToConfirmed().value_or(QString()).startsWith("otp-"));
  // ... and "Quay lại" there brings it back.
  tapItem(QStringLiteral("backButton"));
  settle();
  EXPECT_TRUE(sheetShown());
}

TEST_F(ContractSuccess, RefusedFinalOtpRequestLeavesTheSheetReadyForAnotherTry) {
  openSheet();
  standin::Scenario refused;
  refused.pathContains = "registerOTP";
  // A FAIL status with code LEAD-10 and an empty data object makes the service refuse to send the
  // OTP.
  refused.body = QByteArray(R"({"status":"FAIL","code":"LEAD-10","message":"Không gửi được OTP","data":{}})");
  standin_->setScenario(refused);
  tapItem(QStringLiteral("sheetConfirmButton"));
  ASSERT_TRUE(waitUntil([&] { return !four().isLoadingRegisterOTP(); }));
  settle();
  EXPECT_TRUE(sheetShown());
  EXPECT_FALSE(four().isLoadingRegisterOTP());
  // (The service's refusal text is the API layer's notice, as for every call.)
  if (app_->notices()->isOpen()) closeNotice();
  tapItem(QStringLiteral("sheetConfirmButton"));
  ASSERT_TRUE(waitUntil([&] { return !four().isLoadingRegisterOTP(); }));
  EXPECT_EQ(requestsTo("registerOTP"), 2);
}

TEST_F(ContractSuccess, CancelKeepsTheEntriesOfPageFourPointTwoAndAcceptingAgainReopens) {
  openSheet();
  four().setFourPointTwoField(QStringLiteral("email"), QStringLiteral("khach.hang@example.vn"));
  ASSERT_TRUE(four().fourPointTwoRequestModel().has_value());
  // The serialised request model is taken before Cancel, so the check after it covers every field
  // and not only the email.
  const std::string before = four().fourPointTwoRequestModel()->toJson().dump();
  tapItem(QStringLiteral("sheetCancelButton"));
  settle();
  EXPECT_FALSE(sheetShown());
  // Cancel only closes the sheet; the route stays on page 4.2 and sends just the TNC back event.
  EXPECT_EQ(services().navigation().navigator()->topRouteName(), QStringLiteral("/step_four_point_two"));
  EXPECT_EQ(eventNames(), QStringList{QStringLiteral("REGISTER_eKYC_TNC_BACK")});
  EXPECT_EQ(four().fourPointTwoRequestModel()->toJson().dump(), before);
  EXPECT_EQ(four().fourPointTwoRequestModel()->email, "khach.hang@example.vn");
  // Emitting the accept signal again is enough to reopen the sheet; nothing on page 4.2 has to be
  // refilled.
  emit four().fourPointTwoAccepted();
  settle();
  EXPECT_TRUE(sheetShown());
}

TEST_F(ContractSuccess, ContractPageLoadsTheSessionContractAndAgreeLeavesTheSheetAsItWas) {
  openSheet();
  tapItem(QStringLiteral("contractLink"));
  settle();
  EXPECT_EQ(services().navigation().navigator()->topRouteName(), QStringLiteral("/ekyc_contract"));
  EXPECT_FALSE(sheetShown());
  QQuickItem* page = root_->window().topPage();
  EXPECT_TRUE(page->property("isUrlReady").toBool());
  EXPECT_EQ(page->property("contractUrl").toString(),
            standin_->httpUrl().toString() + QStringLiteral("contract?token=") + token());
  EXPECT_NE(find(QStringLiteral("simulatedWebPage")), nullptr);
  EXPECT_EQ(textOf(need(QStringLiteral("contractTitle"))), QStringLiteral("Thông tin hợp đồng"));
  // Agree returns to the sheet on page 4.2 without sending registerOTP and without any event.
  tapItem(QStringLiteral("agreeButton"));
  settle();
  EXPECT_TRUE(sheetShown());
  EXPECT_EQ(services().navigation().navigator()->topRouteName(), QStringLiteral("/step_four_point_two"));
  EXPECT_FALSE(four().isLoadingRegisterOTP());
  EXPECT_TRUE(eventNames().isEmpty());
}

// ---- the success page ----

TEST_F(ContractSuccess, SuccessRowsFollowTheOutcome) {
  // Rules the expected rows bear out: fee, fee account, holding date and user name rows appear
  // only when given. The branch row is left out when it matches the delivery address ignoring
  // case. An empty cardName shows "Không đăng ký" and hides the delivery address. With no data,
  // name and account rows still show, with empty values. The limit row is the same constant every
  // time.
  const struct {
    const char* name;
    const char* data;  // members of "data"; nullptr: no "data" at all
    QStringList rows;
  } cases[] = {
      {"full outcome, fee 0 shown, branch differs",
       R"({"fullName":"NGUYỄN VĂN AN","accountNumber":"0912345678","fee":"0","van":"123000999","timeOfHolding":"31/12/2026",
           "huxUserName":"an.nguyen","cardName":"Visa","addressReceiveCard":"25 Phố Huế","addressBranch":"Chi nhánh Hoàn Kiếm"})",
       {"Họ và tên = NGUYỄN VĂN AN", "Số tài khoản = 0912345678", "Phí mở tài khoản = 0 VND",
        "Số tài khoản thu phí = 123000999", "Giao dịch cần thanh toán trước = 31/12/2026", "--",
        "Tên đăng nhập TarvelIXO = an.nguyen", "Hạn mức giao dịch = 100.000.000 VND/Tháng", "Thẻ đăng ký = Visa", "--",
        "Địa chỉ nhận thẻ = 25 Phố Huế", "Chi nhánh giao dịch = Chi nhánh Hoàn Kiếm"}},
      {"branch equal to the delivery address but for case",
       R"({"fullName":"A","accountNumber":"1","cardName":"Visa","addressReceiveCard":"25 Phố Huế, Hà Nội","addressBranch":"25 PHỐ HUẾ, HÀ NỘI"})",
       {"Họ và tên = A", "Số tài khoản = 1", "--", "Hạn mức giao dịch = 100.000.000 VND/Tháng", "Thẻ đăng ký = Visa", "--",
        "Địa chỉ nhận thẻ = 25 Phố Huế, Hà Nội"}},
      {"no card, delivery address filled",
       R"({"fullName":"A","accountNumber":"1","cardName":"","addressReceiveCard":"25 Phố Huế","addressBranch":"Chi nhánh Ba Đình"})",
       {"Họ và tên = A", "Số tài khoản = 1", "--", "Hạn mức giao dịch = 100.000.000 VND/Tháng", "Thẻ đăng ký = Không đăng ký",
        "--", "Chi nhánh giao dịch = Chi nhánh Ba Đình"}},
      {"outcome without data", nullptr,
       {"Họ và tên = ", "Số tài khoản = ", "--", "Hạn mức giao dịch = 100.000.000 VND/Tháng", "Thẻ đăng ký = Không đăng ký",
        "--"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Builds the response envelope. Example: case 2 gives
    // {"status":"SUCCESS",...,"requestId":"r","data":{"fullName":"A",...}}, and the last case has
    // no "data" member.
    std::string json = R"({"status":"SUCCESS","code":"00","message":"","path":"/confirmOTP","requestId":"r")";
    if (c.data) json += std::string(R"(,"data":)") + c.data;
    json += "}";
    openSuccess(json);
    EXPECT_EQ(shownRows(), c.rows);
    // Pops the page after each case so the next push builds a fresh success page from the next
    // outcome.
    NavigatorHelper::pop();
    settle();
  }
}

TEST_F(ContractSuccess, GuideLinkOpensTheTutorialOrTellsItCannot) {
  registerLead();
  openSuccess(R"({"status":"SUCCESS","path":"/p","data":{"accountNumber":"0912345678"}})");
  tapRevealed(QStringLiteral("guideLink"));
  // Joined with spaces so the check fails if more than one URL was opened; the tutorial URL is the
  // service's HTTP base + "tutorial".
  EXPECT_EQ(opener().opened.join(' ').toStdString(), (standin_->httpUrl().toString() + "tutorial").toStdString());
  opener().canOpenAnswer = false;
  tapRevealed(QStringLiteral("guideLink"));
  EXPECT_TRUE(app_->notices()->isOpen());
  EXPECT_EQ(app_->notices()->message(), QStringLiteral("Lỗi không tìm thấy Đường dẫn"));
  closeNotice();
}

// Sheet -> final OTP -> success page -> "Hoàn thành", with a full outcome and
// one without "data": the events on opening and the outcome decoded twice.
TEST_F(ContractSuccess, FinalOtpLeadsToTheSuccessPageWhichHandsTheOutcomeToTheHost) {
  // Runs the whole flow twice. For the second pass, root_, standin_ and fakeHost_ are reset in
  // this order and SetUp() rebuilds them, so nothing from the first run remains, before the
  // service is told to finish without data.
  for (const bool withoutData : {false, true}) {
    SCOPED_TRACE(withoutData ? "outcome without data" : "full outcome");
    if (withoutData) {
      root_.reset();
      standin_.reset();
      fakeHost_.reset();
      SetUp();
      standin_->service().setFinishWithoutData(true);
    }
    openSheet();
    tapItem(QStringLiteral("sheetConfirmButton"));
    ASSERT_TRUE(waitUntil([&] { return topUrl().endsWith(QLatin1String("EKycOtp.qml")); }));
    settle();
    tap(window(), need(QStringLiteral("otpEntry")));
    // Types the code the service expects, so confirmation succeeds.
    typeText(window(), QString::fromStdString(standin_->service().otpCode()));
    tapItem(QStringLiteral("confirmButton"));
    // Two waits: first the route change, then the success event, which the next check needs among
    // the host's events.
    ASSERT_TRUE(waitUntil([&] { return services().navigation().navigator()->topRouteName() == "/success_page"; }));
    ASSERT_TRUE(waitUntil([&] { return eventNames().contains(QStringLiteral("REGISTER_eKYC_SUCCESS")); }));
    settle();
    EXPECT_EQ(eventNames(), (QStringList{"REGISTER_eKYC_TNC_SUCCESS", "REGISTER_eKYC_CONFIRM_OTP",
                                         "REGISTER_eKYC_SUCCESS_ALL", "REGISTER_eKYC_SUCCESS"}));
    EXPECT_EQ(textOf(need(QStringLiteral("successTitle"))), QStringLiteral("Đăng ký thành công"));

    tapRevealed(QStringLiteral("finishButton"));
    // Exactly one "success" call reaches the host. Its "data" argument is a JSON string whose own
    // "data" member is again a JSON string, so the outcome is decoded twice.
    const auto sent = fakeHost_->callsOn("success");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "success");
    const bridge::Value* data = sent[0].argument.find("data");
    ASSERT_TRUE(data && data->string());
    const QJsonObject outer = QJsonDocument::fromJson(QByteArray::fromStdString(*data->string())).object();
    EXPECT_EQ(outer.value("status").toString(), QStringLiteral("SUCCESS"));
    // The path handed on is the full confirmOTP path as the service returns it.
    EXPECT_EQ(outer.value("path").toString(), QStringLiteral("/user-api/lead-auth/private/api/confirmOTP"));
    ASSERT_TRUE(outer.value("data").isString());
    const QJsonObject inner = QJsonDocument::fromJson(outer.value("data").toString().toUtf8()).object();
    // All 21 keys are present in both passes; without data their values are just empty.
    EXPECT_EQ(inner.size(), 21);
    EXPECT_EQ(inner.value("accountNumber").toString(), withoutData ? QString() : QStringLiteral("0912345678"));
    EXPECT_EQ(inner.value("cardName").toString(), withoutData ? QString() : QStringLiteral("Thẻ ghi nợ quốc tế Visa"));
    // The module stays where it is: closing is up to the host.
    EXPECT_EQ(services().navigation().navigator()->topRouteName(), QStringLiteral("/success_page"));
  }
}

}  // namespace
}  // namespace ekyc::testing
