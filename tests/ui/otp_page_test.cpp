// The OTP page over the stand-in: code entry, wrong-code and resend limits on
// the virtual clock, answers that open dialogs, and where a registration
// resumes.
#include <QTest>

#include "ekyc_otp/ekyc_otp_notifier.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "api/step_four_api.h"
#include "platform/url_opener.h"
#include "shell/state_registry.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_two/ekyc_step_two_notifier.h"
#include "ui_fixture.h"

namespace ekyc::testing {
namespace {

// The notice text shown when too many codes or resends have been tried; it is compared with the
// topmost notice's message.
const QString kTooMany = QStringLiteral("Quý khách thực hiện quá số lần cho phép, vui lòng thực hiện lại.");

// Reads the OTP state through Services::current(), so it only works while a fixture's services
// exist.
EKycOTPNotifier& otpState() { return Services::current().states().get<EKycOTPNotifier>(); }

class OtpPageTest : public PageTest {
protected:
  // The tap gives the entry focus first, so the typed keys go to the code field.
  void typeCode(const QString& code) {
    tap(window(), need(QStringLiteral("otpEntry")));
    typeText(window(), code);
  }
  // Types a code, confirms and waits for the answer.  A refused code also
  // brings the service client's notice; the user closes it unless told not to.
  void confirm(const QString& code, bool closeNotices = true) {
    // Clears up to six digits left by an earlier confirm; the field holds no more than six.
    pressBackspace(window(), 6);
    typeCode(code);
    const int before = requestsTo("confirmOTP");
    tapItem(QStringLiteral("confirmButton"));
    // Waits for exactly one new confirmOTP request and for loading to end, so the answer has been
    // handled before the caller checks counters or pages.
    ASSERT_TRUE(waitUntil([&] { return requestsTo("confirmOTP") == before + 1 && !otpState().isLoading(); }));
    settle();
    while (closeNotices && app_->notices()->isOpen()) closeNotice();
  }
  bool resendUsable() { return need(QStringLiteral("resendLink"))->property("usable").toBool(); }
  // Steps the clock one second at a time, matching the countdown's one-second ticks, then settles
  // so the page shows the new values.
  void tick(int seconds) {
    for (int i = 0; i < seconds; ++i) clock_->advance(1000);
    settle();
  }
};

// Five digits keep the button disabled, the sixth enables it, and a backspace disables it again.
// The trailing "67" only gets its "6" in, so the code reads 123456.
TEST_F(OtpPageTest, ContinueNeedsSixDigits) {
  reachOtpPage(QStringLiteral("0912345671"));
  QQuickItem* button = need(QStringLiteral("confirmButton"));
  typeCode(QStringLiteral("12345"));
  EXPECT_FALSE(button->property("isEnabled").toBool());
  typeText(window(), QStringLiteral("6"));
  EXPECT_TRUE(button->property("isEnabled").toBool());
  pressBackspace(window());
  EXPECT_FALSE(button->property("isEnabled").toBool());
  typeText(window(), QStringLiteral("67"));  // the field stops at six
  EXPECT_EQ(otpState().otp(), QStringLiteral("123456"));
}

// Wrong codes one to three raise the counter and keep the page. The fourth resets the counter and
// the code, and puts the too-many notice on top of the client's own notice, two in all. Each
// notice then closes by its own timer: after 2 s step one returns, and after 1 s more nothing is
// left.
TEST_F(OtpPageTest, ThreeWrongCodesAreToleratedTheFourthReturnsToStepOne) {
  reachOtpPage(QStringLiteral("0912345671"));
  for (int i = 1; i <= 3; ++i) {
    confirm(QStringLiteral("000000"));
    EXPECT_EQ(otpState().wrongOtpCount(), i);
    EXPECT_TRUE(topUrl().endsWith(QLatin1String("EKycOtp.qml")));
  }
  confirm(QStringLiteral("000000"), false);
  EXPECT_EQ(otpState().wrongOtpCount(), 0);
  EXPECT_TRUE(otpState().otp().isEmpty());
  ASSERT_TRUE(app_->notices()->isOpen());
  EXPECT_EQ(app_->notices()->message(), kTooMany);
  // The service client's own notice about the refused code lies under it.
  EXPECT_EQ(app_->notices()->count(), 2);
  EXPECT_TRUE(topUrl().endsWith(QLatin1String("EKycOtp.qml")));
  tick(2);  // the notice closes by its timer, then step one comes back
  EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_one"));
  tick(1);  // and the one under it by its own
  EXPECT_FALSE(app_->notices()->isOpen()) << "left over step one: " << app_->notices()->message().toStdString();
  EXPECT_FALSE(ToastHelper::isShowing());
}

// Closing the too-many notice by hand also returns to step one, and three more seconds bring no
// further notice or page change.
TEST_F(OtpPageTest, FourthWrongCodeClosedByATapLeavesNoNoticeBehind) {
  reachOtpPage(QStringLiteral("0912345671"));
  for (int i = 1; i <= 3; ++i) confirm(QStringLiteral("000000"));
  confirm(QStringLiteral("000000"), false);
  closeNotice();  // the customer taps the too-many notice away: step one comes back
  EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_one"));
  tick(3);
  EXPECT_FALSE(app_->notices()->isOpen());
  EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_one"));
}

TEST_F(OtpPageTest, CodeFieldHasTheKeyboardAsSoonAsThePageOpens) {
  reachOtpPage(QStringLiteral("0912345671"));
  typeText(window(), QStringLiteral("123456"));  // no tap first
  EXPECT_EQ(otpState().otp(), QStringLiteral("123456"));
  EXPECT_TRUE(need(QStringLiteral("confirmButton"))->property("isEnabled").toBool());
}

// Return with five digits sends nothing (0 confirmOTP requests). With six digits it confirms, and
// 123456 is the right code, so step two opens.
TEST_F(OtpPageTest, ReturnConfirmsACompleteCode) {
  reachOtpPage(QStringLiteral("0912345671"));
  typeText(window(), QStringLiteral("12345"));
  QTest::keyClick(window(), Qt::Key_Return);
  settle();
  EXPECT_EQ(requestsTo("confirmOTP"), 0);
  typeText(window(), QStringLiteral("6"));
  QTest::keyClick(window(), Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return app_->pageStack()->topRouteName() == QLatin1String("/step_two"); }));
}

TEST_F(OtpPageTest, TapOutsideTheControlsPutsTheKeyboardAway) {
  reachOtpPage(QStringLiteral("0912345671"));
  QQuickItem* input = need(QStringLiteral("otpInput"));
  typeCode(QStringLiteral("12"));
  ASSERT_TRUE(input->hasActiveFocus());
  // (180, 620) lies below the buttons, so only the page gets the click; focus leaves the field and
  // the later "3" is not typed into it.
  QTest::mouseClick(window(), Qt::LeftButton, {}, QPoint(180, 620));  // below the buttons: only the page
  settle();
  EXPECT_FALSE(input->hasActiveFocus());
  typeText(window(), QStringLiteral("3"));
  EXPECT_EQ(otpState().otp(), QStringLiteral("12"));
}

// Two wrong codes, then back: the counter is 0 again and step one is on top.
TEST_F(OtpPageTest, BackResetsTheWrongCount) {
  reachOtpPage(QStringLiteral("0912345671"));
  confirm(QStringLiteral("000000"));
  confirm(QStringLiteral("000000"));
  tapItem(QStringLiteral("backButton"));
  EXPECT_EQ(otpState().wrongOtpCount(), 0);
  EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_one"));
}

// The countdown starts at 180. After 30 ticks resend is still grey and a tap counts nothing; on
// tick 31 it becomes usable and reads 149 (180 - 31). A resend counts 1, greys the link, restarts
// at 180 and sends a second register request.
TEST_F(OtpPageTest, ResendLinkGreyForThirtyTicksUsableOnTheThirtyFirst) {
  reachOtpPage(QStringLiteral("0912345671"));
  EXPECT_EQ(textOf(need(QStringLiteral("countdownValue"))), QStringLiteral(" 180 "));
  tick(30);
  EXPECT_FALSE(resendUsable());
  tapItem(QStringLiteral("resendLink"));
  EXPECT_EQ(otpState().resendOtpCount(), 0);
  tick(1);
  EXPECT_TRUE(resendUsable());
  EXPECT_EQ(textOf(need(QStringLiteral("countdownValue"))), QStringLiteral(" 149 "));

  tapItem(QStringLiteral("resendLink"));
  EXPECT_EQ(otpState().resendOtpCount(), 1);
  EXPECT_FALSE(resendUsable());
  EXPECT_EQ(textOf(need(QStringLiteral("countdownValue"))), QStringLiteral(" 180 "));
  ASSERT_TRUE(waitUntil([&] { return requestsTo("register") == 2; }));
}

// After 200 s the countdown stops at 0, not below it. Resend is usable, and confirming still needs
// six digits.
TEST_F(OtpPageTest, CountdownStopsAtZeroAndTheCodeCanStillBeSent) {
  reachOtpPage(QStringLiteral("0912345671"));
  tick(200);
  EXPECT_EQ(textOf(need(QStringLiteral("countdownValue"))), QStringLiteral(" 0 "));
  EXPECT_TRUE(resendUsable());
  typeCode(QStringLiteral("12345"));
  EXPECT_FALSE(need(QStringLiteral("confirmButton"))->property("isEnabled").toBool());
}

// Each of three resends waits 31 s, counts one and keeps the page, and the loop waits for a new
// session before moving on. That makes 4 register requests (the first send plus three). The fourth
// resend counts 4, shows the too-many notice, returns to step one and sends no fifth request.
TEST_F(OtpPageTest, FourthResendIsRefusedAndClosesThePage) {
  reachOtpPage(QStringLiteral("0912345671"));
  const auto& stepOne = services().states().get<EKycStepOneNotifier>();
  for (int i = 1; i <= 3; ++i) {
    tick(31);
    const auto session = stepOne.sessionToConfirmed();
    tapItem(QStringLiteral("resendLink"));
    EXPECT_EQ(otpState().resendOtpCount(), i);
    EXPECT_TRUE(topUrl().endsWith(QLatin1String("EKycOtp.qml")));
    // The clock stands still until the new session has arrived.
    ASSERT_TRUE(waitUntil([&] { return stepOne.sessionToConfirmed() != session; }));
  }
  EXPECT_EQ(requestsTo("register"), 4);
  tick(31);
  tapItem(QStringLiteral("resendLink"));
  EXPECT_EQ(otpState().resendOtpCount(), 4);
  EXPECT_EQ(app_->notices()->message(), kTooMany);
  EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_one"));
  settle();
  EXPECT_EQ(requestsTo("register"), 4);
}

// The right code resumes at step two and stores "1" as the last step in the step-two state.
TEST_F(OtpPageTest, RightCodeResumesAtStepTwo) {
  reachOtpPage(QStringLiteral("0912345671"));
  confirm(QStringLiteral("123456"));
  EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_two"));
  EXPECT_EQ(services().states().get<EKycStepTwoNotifier>().lastStep(), QStringLiteral("1"));
  EXPECT_EQ(NavigatorHelper::history().last(), QStringLiteral("/step_two"));
}

TEST_F(OtpPageTest, SpecialTypeGoesToStepTwo) {
  reachOtpPage(QStringLiteral("0912345676"));
  confirm(QStringLiteral("123456"));
  EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_two"));
}

// The LEAD-04 answer keeps the OTP page under a dialog; its first action only closes the dialog.
TEST_F(OtpPageTest, Lead04ShowsTheExistingCustomerDialogAndStays) {
  reachOtpPage(QStringLiteral("0912345674"));
  confirm(QStringLiteral("123456"));
  ASSERT_NE(find(QStringLiteral("alert_dialog_lead_04")), nullptr);
  EXPECT_TRUE(textOf(need(QStringLiteral("dialogText_1")))
                  .startsWith(QStringLiteral("Trường hợp quên thông tin, Quý khách vui lòng liên hệ hotline ")));
  tapItem(QStringLiteral("alert_dialog_lead_04_action_0"));
  EXPECT_EQ(find(QStringLiteral("alert_dialog_lead_04")), nullptr);
  EXPECT_TRUE(topUrl().endsWith(QLatin1String("EKycOtp.qml")));
}

struct OpenerCase {
  const char* name;
  bool canOpen;
  bool noticeShown;
};

class Lead05Test : public OtpPageTest, public ::testing::WithParamInterface<OpenerCase> {};

// The opener's canOpen answer decides the outcome. When it can open, one link is recorded and no
// notice appears; when it cannot, nothing is recorded and a notice says so.
TEST_P(Lead05Test, AgreeOpensTheLinkOrSaysItCannot) {
  // The module of these tests runs on simulated parts: its opener records.
  auto& opener = dynamic_cast<platform::SimulatedUrlOpener&>(services().urlOpener());
  opener.canOpenAnswer = GetParam().canOpen;
  reachOtpPage(QStringLiteral("0912345675"));
  confirm(QStringLiteral("123456"));
  ASSERT_NE(find(QStringLiteral("alert_dialog_lead_05")), nullptr);
  if (app_->notices()->isOpen()) closeNotice();
  tapItem(QStringLiteral("alert_dialog_lead_05_action_0"));
  EXPECT_EQ(find(QStringLiteral("alert_dialog_lead_05")), nullptr);
  EXPECT_EQ(opener.opened.size(), GetParam().canOpen ? 1 : 0);
  EXPECT_EQ(app_->notices()->isOpen(), GetParam().noticeShown);
  if (GetParam().noticeShown) {
    EXPECT_EQ(app_->notices()->message(), QStringLiteral("Lỗi không tìm thấy Tarvel IXO"));
  }
}

INSTANTIATE_TEST_SUITE_P(Opener, Lead05Test,
                         ::testing::Values(OpenerCase{"opens", true, false}, OpenerCase{"cannotOpen", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty route means the OTP page must stay on top.
struct ResumeCase {
  const char* lastStep;
  const char* type;
  const char* route;  // "" : the OTP page stays
};

class ResumeTest : public OtpPageTest, public ::testing::WithParamInterface<ResumeCase> {};

// Calls navigateLastStep directly. The step-two state keeps the given last step even when no page
// opens. A depth of 2 shows the OTP page was replaced rather than pushed over.
TEST_P(ResumeTest, LastStepPicksThePage) {
  const ResumeCase c = GetParam();
  reachOtpPage(QStringLiteral("0912345671"));
  otpState().navigateLastStep(QString::fromUtf8(c.lastStep), QString::fromUtf8(c.type));
  settle();
  EXPECT_EQ(services().states().get<EKycStepTwoNotifier>().lastStep(), QString::fromUtf8(c.lastStep));
  const QString expected = QString::fromUtf8(c.route);
  if (expected.isEmpty()) {
    EXPECT_TRUE(topUrl().endsWith(QLatin1String("EKycOtp.qml")));
  } else {
    EXPECT_EQ(app_->pageStack()->topRouteName(), expected);
    EXPECT_EQ(NavigatorHelper::history().last(), expected);
    // The OTP page was replaced, not covered.
    EXPECT_EQ(app_->pageStack()->depth(), 2);
  }
}

// Steps "", 1 and 1-x go to step two; 2 to 3-2 go to step three; 3-3 goes to 4.1; 4-1 and 4-2 go
// to 4.2; any other step stays. Either type written here, " special " or "Special", sends to step
// two whatever the step.
INSTANTIATE_TEST_SUITE_P(
    Table, ResumeTest,
    ::testing::Values(ResumeCase{"", "", "/step_two"}, ResumeCase{"1", "", "/step_two"},
                      ResumeCase{"1-2", "", "/step_two"}, ResumeCase{"2", "", "/step_three"},
                      ResumeCase{"2-1", "", "/step_three"}, ResumeCase{"3-0", "", "/step_three"},
                      ResumeCase{"3-1", "", "/step_three"}, ResumeCase{"3-2", "", "/step_three"},
                      ResumeCase{"3-3", "", "/step_four_point_one"}, ResumeCase{"4-1", "", "/step_four_point_two"},
                      ResumeCase{"4-2", "", "/step_four_point_two"}, ResumeCase{"3-4", "", ""},
                      ResumeCase{"4", "", ""}, ResumeCase{"5-1", "", ""}, ResumeCase{"x", "", ""},
                      ResumeCase{"4-9", " special ", "/step_two"}, ResumeCase{"9", "Special", "/step_two"}));

}  // namespace
}  // namespace ekyc::testing

namespace ekyc::testing {
namespace {

// longIntro picks which of the two expected introduction texts the page must show.
struct IntroCase {
  const char* name;
  const char* route;
  const char* leadCode;
  bool longIntro;
};

class OtpIntroTest : public PageTest, public ::testing::WithParamInterface<IntroCase> {};

// Sets the stored phone and lead code, then pushes the OTP route directly, so the introduction
// depends only on the route's mode and the lead code.
TEST_P(OtpIntroTest, IntroductionFollowsTheModeAndTheLeadCode) {
  const IntroCase c = GetParam();
  auto& stepOne = services().states().get<EKycStepOneNotifier>();
  api::StepOneResponseModel answer;
  answer.data.phoneT24 = "0987654321";
  stepOne.setStepOneResponseModel(answer);
  stepOne.setLeadCode(QString::fromUtf8(c.leadCode));
  NavigatorHelper::pushNamed(QString::fromUtf8(c.route));
  settle();
  const QString intro = textOf(need(QStringLiteral("otpIntro")));
  if (c.longIntro) {
    EXPECT_EQ(intro, QStringLiteral("Quý khách đã có thông tin đăng ký ở Tarvel với số điện thoại  0987654321"
                                    " vui lòng nhập mã xác thực OTP được gửi về số điện thoại này. Số điện thoại "
                                    "0987654321 sẽ được sử dụng để đăng ký các dịch vụ mà quý khách thực hiện trong "
                                    "giao dịch này. Nếu quý khách muốn sử dụng số điện thoại mới, vui lòng tới chi "
                                    "nhánh gần nhất để được hỗ trợ"));
  } else {
    EXPECT_EQ(intro, QStringLiteral("Mã OTP đã được gửi về số điện thoại 0987654321 Vui lòng nhập để tiếp tục"));
  }
  // Generator pages carry no route name.
  EXPECT_TRUE(app_->pageStack()->topRouteName().isEmpty());
}

// The step-one mode always gets the short text. The step-four mode gets it only with LEAD-01, and
// the long text with LEAD-09 or no code.
INSTANTIATE_TEST_SUITE_P(Modes, OtpIntroTest,
                         ::testing::Values(IntroCase{"stepOneLead09", "/otp_step_one", "LEAD-09", false},
                                           IntroCase{"stepFourLead01", "/otp_step_four", "LEAD-01", false},
                                           IntroCase{"stepFourLead09", "/otp_step_four", "LEAD-09", true},
                                           IntroCase{"stepFourNoCode", "/otp_step_four", "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// An unregistered route still opens a page, and that page names the route it could not find.
TEST_F(PageTest, UnknownRouteShowsNoRoutePage) {
  NavigatorHelper::pushNamed(QStringLiteral("/nowhere"));
  settle();
  EXPECT_EQ(textOf(need(QStringLiteral("noRouteText"))), QStringLiteral("No route defined for /nowhere"));
}

// The first pass uses a 12-digit id. Going back, setting a 9-digit id and continuing must reach
// the OTP page again with a second register request.
TEST_F(PageTest, NineDigitIdIsAccepted) {
  reachOtpPage(QStringLiteral("0912345671"));  // 12 digits
  NavigatorHelper::pop();
  settle();
  auto& stepOne = services().states().get<EKycStepOneNotifier>();
  stepOne.setIdNumber(QStringLiteral("123456789"));
  tapItem(QStringLiteral("continueButton"));
  ASSERT_TRUE(waitUntil([&] { return topUrl().endsWith(QLatin1String("EKycOtp.qml")); }));
  EXPECT_EQ(requestsTo("register"), 2);
}

}  // namespace
}  // namespace ekyc::testing

namespace ekyc::testing {
namespace {

// The final OTP of step four: a lead with a session token asks for the code
// (as the contract page does), then the OTP page runs in its second mode.
class FinalOtpTest : public OtpPageTest {
protected:
  // The 0912345678 lead goes straight from step one to step two without an OTP. The final code is
  // then asked for through the step-four API, and its session is stored before the step-four OTP
  // page opens.
  void SetUp() override {
    OtpPageTest::SetUp();
    openStepOne();
    submitStepOne(QStringLiteral("0912345678"), QStringLiteral("012345678901"));  // direct token
    ASSERT_TRUE(waitUntil([&] { return app_->pageStack()->topRouteName() == QLatin1String("/step_two"); }));
    bool asked = false;
    // A failed ASSERT inside this callback returns from the callback only; asked stays false, and
    // the wait below then fails the setup.
    api::StepFourApi(Services::current()).registerOTPFinalStep([&](Result<api::StepOneResponseModel> r) {
      ASSERT_TRUE(r.ok());
      services().states().get<EKycStepOneNotifier>().setSessionToConfirmed(
          QString::fromStdString(r.value().data.sessionToConfirmed));
      asked = true;
    });
    ASSERT_TRUE(waitUntil([&] { return asked; }));
    NavigatorHelper::pushNamed(QStringLiteral("/otp_step_four"));
    settle();
    ASSERT_TRUE(topUrl().endsWith(QLatin1String("EKycOtp.qml")));
  }
  // Host events are recorded under names of the form "event/<name>".
  bool hostGot(const std::string& event) {
    const auto names = fakeHost_->callNames();
    return std::find(names.begin(), names.end(), "event/" + event) != names.end();
  }
};

// A wrong code raises the step-four counter and keeps the page. The right code opens the success
// page with a SUCCESS finish model and sends the confirm event.
TEST_F(FinalOtpTest, WrongCodeCountsRightCodeOpensSuccess) {
  const int before = otpState().wrongOtpCountStepFour();
  confirm(QStringLiteral("000000"));
  EXPECT_EQ(otpState().wrongOtpCountStepFour(), before + 1);
  EXPECT_TRUE(topUrl().endsWith(QLatin1String("EKycOtp.qml")));
  confirm(QStringLiteral("123456"));
  EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/success_page"));
  ASSERT_TRUE(otpState().finishResponseModel().has_value());
  EXPECT_EQ(otpState().finishResponseModel()->status, "SUCCESS");
  EXPECT_TRUE(hostGot("REGISTER_eKYC_CONFIRM_OTP"));
}

// In step-four mode a resend asks registerOTP again (2 = setup plus resend) and leaves
// public/api/register at the single step-one request.
TEST_F(FinalOtpTest, ResendAsksForANewFinalCode) {
  auto& stepOne = services().states().get<EKycStepOneNotifier>();
  const auto session = stepOne.sessionToConfirmed();
  tick(31);
  tapItem(QStringLiteral("resendLink"));
  ASSERT_TRUE(waitUntil([&] { return stepOne.sessionToConfirmed() != session; }));
  EXPECT_EQ(requestsTo("registerOTP"), 2);
  EXPECT_EQ(requestsTo("public/api/register"), 1);
  settle();
  EXPECT_TRUE(hostGot("REGISTER_eKYC_CONFIRM_OTP_RESEND"));
}

}  // namespace
}  // namespace ekyc::testing
