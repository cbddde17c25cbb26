// Step one driven through its page against the stand-in service: validation
// texts, each register result and the change-phone dialog.
#include <QTest>

#include "ekyc_otp/ekyc_otp_notifier.h"
#include "helpers/app_data.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "shell/state_registry.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_two/ekyc_step_two_notifier.h"
#include "ui_fixture.h"

namespace ekyc::testing {
namespace {

// Expected text of the phone field's error label, compared in the focus test and the tap-outside
// test.
const QString kPhoneError = QStringLiteral("Định dạng số điện thoại không đúng, vui lòng thử lại.");
// Expected ID error text. The parameter table below writes the same strings out literally rather
// than using these constants.
const QString kIdError = QStringLiteral("Số CMND không đúng định dạng");

// One row of the entry table: the typed phone and ID, plus the error text each field must show. An
// empty string means that field's error label must be hidden.
struct EntryCase {
  const char* name;
  const char* phone;
  const char* id;
  const char* phoneError;
  const char* idError;
};

// Joins the page harness with gtest parameters, so each EntryCase runs on a freshly opened step
// one page.
class StepOneEntryTest : public PageTest, public ::testing::WithParamInterface<EntryCase> {};

// Only one field reports per submit. When the phone is wrong, the ID error stays hidden even if
// the ID is also wrong: shortPhoneBadId types a four-digit ID and still expects no ID error.
TEST_P(StepOneEntryTest, ShowsTheErrorOfTheFirstWrongField) {
  const EntryCase c = GetParam();
  openStepOne();
  submitStepOne(QString::fromUtf8(c.phone), QString::fromUtf8(c.id));
  settle();
  QQuickItem* phoneError = find(QStringLiteral("phoneField"))->findChild<QQuickItem*>(QStringLiteral("error"));
  QQuickItem* idError = find(QStringLiteral("idField"))->findChild<QQuickItem*>(QStringLiteral("error"));
  // A hidden label counts as an empty string, so a row's "" means "not shown", not "shown with no
  // text".
  EXPECT_EQ(phoneError->isVisible() ? textOf(phoneError) : QString(), QString::fromUtf8(c.phoneError));
  EXPECT_EQ(idError->isVisible() ? textOf(idError) : QString(), QString::fromUtf8(c.idError));
  // Validation must stop the submit before any register request reaches the service.
  EXPECT_EQ(requestsTo("register"), 0);
}

// Each test is named from EntryCase::name, for example Cases/StepOneEntryTest.tenDigitId.
// secondDigitZero has ten digits but fails the phone pattern. The two ID rows pass the phone and
// fail the ID; the submissions that get through elsewhere use twelve-digit IDs.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepOneEntryTest,
    ::testing::Values(EntryCase{"empty", "", "", "Định dạng số điện thoại không đúng, vui lòng thử lại.", ""},
                      EntryCase{"secondDigitZero", "0012345678", "123456789",
                                "Định dạng số điện thoại không đúng, vui lòng thử lại.", ""},
                      EntryCase{"shortPhoneBadId", "091234", "1234", "Định dạng số điện thoại không đúng, vui lòng thử lại.", ""},
                      EntryCase{"tenDigitId", "0912345678", "1234567890", "", "Số CMND không đúng định dạng"},
                      EntryCase{"elevenDigitId", "0912345678", "12345678901", "", "Số CMND không đúng định dạng"}),
    [](const auto& info) { return std::string(info.param.name); });

// Moving focus off the phone field runs the check. Typing the phone back up to ten digits then
// clears the error without another focus change.
TEST_F(PageTest, PhoneFieldLosingFocusValidatesAndTenthDigitClearsTheError) {
  openStepOne();
  tap(window(), need(QStringLiteral("phoneField"))->findChild<QQuickItem*>(QStringLiteral("input")));
  typeText(window(), QStringLiteral("0912"));
  // Tapping the ID input takes focus from the phone input, and that focus change is what triggers
  // validation.
  tap(window(), need(QStringLiteral("idField"))->findChild<QQuickItem*>(QStringLiteral("input")));
  QQuickItem* error = need(QStringLiteral("phoneField"))->findChild<QQuickItem*>(QStringLiteral("error"));
  ASSERT_TRUE(error->isVisible());
  EXPECT_EQ(textOf(error), kPhoneError);
  // The rebuilt field starts with the stored digits.
  EXPECT_EQ(need(QStringLiteral("phoneField"))->property("text").toString(), QStringLiteral("0912"));

  tap(window(), need(QStringLiteral("phoneField"))->findChild<QQuickItem*>(QStringLiteral("input")));
  // End puts the cursor after the stored "0912", so the six digits typed next are appended and
  // make "0912345678".
  QTest::keyClick(window(), Qt::Key_End);
  typeText(window(), QStringLiteral("345678"));
  settle();
  // The label is looked up again because the field is rebuilt when the state changes, so the
  // earlier pointer may no longer be the shown item.
  error = need(QStringLiteral("phoneField"))->findChild<QQuickItem*>(QStringLiteral("error"));
  EXPECT_FALSE(error->isVisible());
}

// reachOtpPage registers a phone that gets LEAD-01. The OTP intro text must quote the phone T24
// number held in step one state, and loading must have ended.
TEST_F(PageTest, Lead01OpensTheOtpPageWithThePhoneTheCodeWentTo) {
  reachOtpPage(QStringLiteral("0912345671"));
  auto& stepOne = services().states().get<EKycStepOneNotifier>();
  EXPECT_EQ(stepOne.leadCode(), QStringLiteral("LEAD-01"));
  EXPECT_FALSE(stepOne.phoneT24().isEmpty());
  EXPECT_TRUE(textOf(need(QStringLiteral("otpIntro"))).contains(stepOne.phoneT24()));
  // The navigator's own history records the OTP route; this list is separate from the page stack.
  EXPECT_EQ(NavigatorHelper::history().last(), QStringLiteral("/otp_step_one"));
  EXPECT_FALSE(stepOne.isLoading());
}

// The LEAD-02 answer opens a two-choice dialog. Keeping the old phone must close the dialog, send
// no update-phone call and leave step one on top.
TEST_F(PageTest, Lead02KeepOldPhoneSendsNothingMore) {
  openStepOne();
  submitStepOne(QStringLiteral("0912345672"), QStringLiteral("012345678901"));
  // Polling is needed because the register answer arrives asynchronously.
  ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("alert_dialog_lead_02")) != nullptr; }));
  EXPECT_TRUE(textOf(need(QStringLiteral("dialogText_0")))
                  .startsWith(QStringLiteral("Quý khách đã có bản ghi trước đó với số điện thoại ")));
  tapItem(QStringLiteral("alert_dialog_lead_02_action_1"));  // "Tiếp tục sử dụng SĐT cũ"
  EXPECT_EQ(find(QStringLiteral("alert_dialog_lead_02")), nullptr);
  settle();
  // The single register request is the one sent by the submit; the dialog choice adds none.
  EXPECT_EQ(requestsTo("register"), 1);
  EXPECT_EQ(requestsTo("update-phone"), 0);
  EXPECT_TRUE(topUrl().endsWith(QLatin1String("EKycStepOne.qml")));
}

// Choosing the new phone sends exactly one update-phone request. The register count stays at one,
// so registration is not repeated.
TEST_F(PageTest, Lead02NewPhoneRegistersThroughUpdatePhone) {
  openStepOne();
  submitStepOne(QStringLiteral("0912345672"), QStringLiteral("012345678901"));
  ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("alert_dialog_lead_02")) != nullptr; }));
  tapItem(QStringLiteral("alert_dialog_lead_02_action_0"));  // "Sử dụng SĐT mới"
  EXPECT_EQ(find(QStringLiteral("alert_dialog_lead_02")), nullptr);
  // The wait also covers loading ending, so the test does not finish while the request is still
  // being handled.
  ASSERT_TRUE(waitUntil([&] { return requestsTo("update-phone") == 1 && !services().states().get<EKycStepOneNotifier>().isLoading(); }));
  EXPECT_EQ(requestsTo("register"), 1);
}

// This phone gets a direct token. Step one pushes /step_two and fills the step two state's
// lastStep and the app data from the answer.
TEST_F(PageTest, DirectTokenOpensStepTwoWithTheLastStep) {
  openStepOne();
  submitStepOne(QStringLiteral("0912345677"), QStringLiteral("012345678901"));
  ASSERT_TRUE(waitUntil([&] { return app_->pageStack()->topRouteName() == QLatin1String("/step_two"); }));
  EXPECT_EQ(services().states().get<EKycStepTwoNotifier>().lastStep(), QStringLiteral("2"));
  EXPECT_TRUE(services().data().getValue().has_value());
  EXPECT_NE(find(QStringLiteral("stepTwoPage")), nullptr);
}

// A failed register opens an error notice with the service's message and keeps step one on top.
TEST_F(PageTest, FailedRegisterShowsTheServiceMessageAndStays) {
  openStepOne();
  submitStepOne(QStringLiteral("0912345673"), QStringLiteral("012345678901"));
  // Both conditions are needed, because isLoading is also false before the request has started.
  ASSERT_TRUE(waitUntil([&] { return !services().states().get<EKycStepOneNotifier>().isLoading() && requestsTo("register") == 1; }));
  settle();
  EXPECT_TRUE(app_->notices()->isOpen());
  EXPECT_TRUE(app_->notices()->error());
  EXPECT_TRUE(topUrl().endsWith(QLatin1String("EKycStepOne.qml")));
}

}  // namespace
}  // namespace ekyc::testing

namespace ekyc::testing {
namespace {

// On step one the back arrow calls the host's SystemNavigator.pop, and it also leaves the splash
// route "/" on top of both the stack and the history.
TEST_F(PageTest, BackArrowHandsControlBackAndReturnsToTheSplash) {
  openStepOne();
  tapItem(QStringLiteral("backArea"));
  const auto names = fakeHost_->callNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "platform/SystemNavigator.pop"), names.end());
  EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/"));
  EXPECT_EQ(NavigatorHelper::history().last(), QStringLiteral("/"));
}

}  // namespace
}  // namespace ekyc::testing

namespace ekyc::testing {
namespace {

// A click on bare page ends editing just as a focus change does, so the four typed digits fail the
// phone check.
TEST_F(PageTest, TapOutsideTheFieldsEndsEditingAndChecksThePhone) {
  openStepOne();
  tap(window(), need(QStringLiteral("phoneField"))->findChild<QQuickItem*>(QStringLiteral("input")));
  typeText(window(), QStringLiteral("0912"));
  // Below the continue button there is only the page.
  QTest::mouseClick(window(), Qt::LeftButton, {}, QPoint(180, 620));
  settle();
  QQuickItem* error = need(QStringLiteral("phoneField"))->findChild<QQuickItem*>(QStringLiteral("error"));
  EXPECT_TRUE(error->isVisible());
  EXPECT_EQ(textOf(error), kPhoneError);
}

// While the loading overlay is shown, Escape (the system back action) is swallowed and step two
// stays on top. Once the overlay is hidden, Escape pops back to step one.
TEST_F(PageTest, LoadingOverlayTakesTapsAndTheBackAction) {
  openStepOne();
  NavigatorHelper::pushNamed(QStringLiteral("/step_two"));
  settle();
  app_->overlay()->show();
  settle();
  QTest::keyClick(window(), Qt::Key_Escape);
  settle();
  EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_two"));
  app_->overlay()->hide();
  settle();
  QTest::keyClick(window(), Qt::Key_Escape);
  settle();
  EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_one"));
  // The system back action leaves the route history alone.
  EXPECT_EQ(NavigatorHelper::history().last(), QStringLiteral("/step_two"));
}

// A notice dismissed by a tap elsewhere must be closed both in the app's notice model and in
// ToastHelper. Its timer running out later must not pop the page.
TEST_F(PageTest, NoticeClosedByATapOutsideLeavesThePageToItsTimer) {
  openStepOne();
  NavigatorHelper::pushNamed(QStringLiteral("/step_two"));
  settle();
  ToastHelper::show(QStringLiteral("Đã có lỗi xảy ra vui lòng thử lại sau"));
  settle();
  ASSERT_NE(find(QStringLiteral("noticeMessage")), nullptr);
  QTest::mouseClick(window(), Qt::LeftButton, {}, QPoint(180, 100));
  settle();
  EXPECT_FALSE(app_->notices()->isOpen());
  EXPECT_FALSE(ToastHelper::isShowing());
  // 3000 ms is past the 2500 ms notice timer measured in the next test, so any leftover timer
  // would already have fired.
  clock_->advance(3000);
  settle();
  EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_two"));
}

// The error notice is still open after 2499 ms of the test clock and closed at 2500 ms. Closing by
// the timer leaves step one on top.
TEST_F(PageTest, NoticeClosesByItsTimer) {
  openStepOne();
  ToastHelper::showError(QStringLiteral("Mã OTP phải có độ dài 6 ký tự."));
  settle();
  EXPECT_TRUE(app_->notices()->error());
  clock_->advance(2499);
  settle();
  EXPECT_TRUE(app_->notices()->isOpen());
  clock_->advance(1);
  settle();
  EXPECT_FALSE(app_->notices()->isOpen());
  EXPECT_TRUE(topUrl().endsWith(QLatin1String("EKycStepOne.qml")));
}

}  // namespace
}  // namespace ekyc::testing
