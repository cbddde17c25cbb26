// A whole registration through the real QML against the stand-in, as a
// customer walks it: step one, the OTP, step two, the card's two sides with
// their reviews, the face video, 4.1, 4.2 with a card delivered home, the
// contract confirmation and the contract, the final OTP and the success page.
// Timers and the simulated cameras run on the virtual clock; card checks, face
// verdicts and network answers are waited for on the event loop.
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <functional>
#include <mutex>

#include "card_cameras.h"
#include "common/log.h"
#include "face_page_fixture.h"
#include "helpers/navigator_helper.h"
#include "shell/state_registry.h"
#include "standin_service.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_three/card_camera_page.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"
#include "step_three/liveness_recording.h"
#include "step_two/ekyc_step_two_notifier.h"

namespace ekyc::testing {
namespace {

using demo_pictures::FaceScene;
using ekyc_sdk::CardValidationClass;

// A code that is part of neither the phone number nor the ID number, so that
// the log check tells them apart.
const QString kOtpCode = QStringLiteral("480753");
const QString kIdNumber = QStringLiteral("012345678901");
// The pages of a whole registration, as the route history keeps them.
const QStringList kWholeWalk = {"/step_one", "/step_two", "/step_three", "/step_three_front_camera_review",
                                "/step_three_back_camera_review", "/step_three_liveeness_instruction",
                                "/step_three_liveness", "/step_four_point_one", "/step_four_point_two",
                                "/otp_step_four", "/success_page"};

class WholeRegistration : public FacePageTest {
protected:
  void SetUp() override {
    std::string why;
    if (!pictures(&why)) GTEST_SKIP() << "shared portraits or face model absent: " << why;
    PageTest::SetUp();
    standin_->service().setOtpCode(kOtpCode);
    // The module's log at its default level, as a device would keep it.
    previousLevel_ = ekyc_sdk::log::minLevel();
    ekyc_sdk::log::setMinLevel(ekyc_sdk::log::Level::Info);
    ekyc_sdk::log::setSink([this](ekyc_sdk::log::Level, std::string_view line) {
      const std::lock_guard<std::mutex> lock(logMutex_);
      log_ << QString::fromUtf8(line.data(), qsizetype(line.size()));
    });
    takeDeviceCameras();
  }
  void TearDown() override {
    ekyc_sdk::log::setSink({});
    ekyc_sdk::log::setMinLevel(previousLevel_);
    PageTest::TearDown();
  }

  ekyc_sdk::FaceValidation* engine() const override { return recording_ ? recording_->camera()->engine() : nullptr; }
  QString top() { return app_->pageStack()->topRouteName(); }
  // Taps a control of the page on top (scrolled into view) and lets the clock run what it started.
  void press(const QString& name) {
    tapRevealed(name);
    clock_->runDue();
    settle();
  }
  void typeInto(const QString& field, const QString& text) {
    tap(window(), reveal(field)->findChild<QQuickItem*>(QStringLiteral("input")));
    commitText(text);
  }
  // Waits for the route on top (pages that open after a network answer).
  void awaitPage(const QString& route) {
    ASSERT_TRUE(waitUntil([&] {
      clock_->runDue();
      return top() == route;
    })) << "still on " << top().toStdString() << " waiting for " << route.toStdString();
    settle();
  }
  void awaitOtpPage() {
    ASSERT_TRUE(waitUntil([&] { return topUrl().endsWith(QLatin1String("EKycOtp.qml")); }));
    settle();
  }
  QStringList log() {
    const std::lock_guard<std::mutex> lock(logMutex_);
    return log_;
  }

  // ---- the walk, one page after the other; each piece starts on its page ----

  void stepOne(const QString& phone) {
    openStepOne();
    submitStepOne(phone, kIdNumber);
  }

  void otp() {
    awaitOtpPage();
    tap(window(), need(QStringLiteral("otpEntry")));
    typeText(window(), kOtpCode);
    tapItem(QStringLiteral("confirmButton"));
  }

  // Step two's form is the header of its list of numbers, and a list without
  // rows keeps its header at the top: the window is made tall enough for the
  // whole form while the customer is on step two.
  void onStepTwo(const std::function<void()>& act) {
    awaitPage(QStringLiteral("/step_two"));
    window()->resize(360, 1200);
    settle();
    act();
    ASSERT_TRUE(waitUntil([&] { return top() != QLatin1String("/step_two"); })) << "step two stayed";
    window()->resize(360, 640);
    settle();
  }
  // A special number: the ending 79 searched, the first number offered chosen.
  void stepTwoWithANumber() {
    onStepTwo([&] {
      auto& two = services().states().get<EKycStepTwoNotifier>();
      typeInto(QStringLiteral("tailField"), QStringLiteral("79"));
      tapRevealed(QStringLiteral("actionButton"));
      ASSERT_TRUE(waitUntil([&] { return two.hasAccounts() && !two.isLoading(); }));
      settle();
      QQuickItem* list = need(QStringLiteral("stepTwoList"));
      QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 0), Q_ARG(int, 4 /* Contain */));
      settle();
      QQuickItem* row = need(QStringLiteral("accountRow_0"));
      chosenNumber_ = textOf(row->findChild<QQuickItem*>(QStringLiteral("accountNumber")));
      tap(window(), row->findChild<QQuickItem*>(QStringLiteral("chooseButton")));
    });
  }
  // The phone number as the account number ("Tiếp tục" with the first choice).
  void stepTwoWithThePhoneNumber() {
    onStepTwo([&] { tapRevealed(QStringLiteral("actionButton")); });
  }

  CardCameraPage* cardPage() {
    for (const char* name : {"frontCameraPage", "backCameraPage"})
      if (QQuickItem* page = find(QString::fromLatin1(name)))
        if (auto* logic = page->findChild<CardCameraPage*>()) return logic;
    return nullptr;
  }
  // The capture page on top waits for its camera and engine, the camera sees
  // the card's side, the customer presses and the answer opens the review.
  void captureSide(CardValidationClass side, const QString& review) {
    ASSERT_TRUE(waitUntil([&] {
      clock_->runDue();
      return cardPage() && cardPage()->isCameraInitialized() && cardPage()->isEngineReady();
    }));
    clock_->advance(40);
    settle();
    ASSERT_TRUE(screens::showCardToPage(services(), *cardPage(), side));
    clock_->advance(40);
    settle();
    QSignalSpy shown(cardPage(), &CardCameraPage::verdictShown);
    tapItem(QStringLiteral("captureButton"));
    ASSERT_TRUE(waitUntil([&] {
      clock_->runDue();
      return shown.count() > 0;
    })) << "no verdict";
    awaitPage(review);
  }
  // The introduction, the front and the back of a chip card, each reviewed and confirmed.
  void cardSides() {
    awaitPage(QStringLiteral("/step_three"));
    press(QStringLiteral("startButton"));
    captureSide(CardValidationClass::valid_front_chip, QStringLiteral("/step_three_front_camera_review"));
    press(QStringLiteral("continueButton"));
    captureSide(CardValidationClass::valid_back_chip, QStringLiteral("/step_three_back_camera_review"));
    press(QStringLiteral("continueButton"));
  }

  // The instruction, then a face in front of the camera until the video is accepted.
  void faceVideo() {
    using State = EKycStepThreeLivenessNotifier;
    auto& state = services().states().get<State>();
    awaitPage(QStringLiteral("/step_three_liveeness_instruction"));
    show(FaceScene::NoFace);
    press(QStringLiteral("startButton"));
    recording_ = need(QStringLiteral("livenessPage"))->findChild<LivenessRecording*>();
    ASSERT_NE(recording_, nullptr);
    awaitEngine();
    run(700);
    show(FaceScene::Frontal);
    ASSERT_TRUE(runUntil([&] { return state.captureButtonState() == State::kRecording; }, 8000))
        << state.livenessMessage().toStdString();
    ASSERT_TRUE(runUntil([&] { return state.captureButtonState() != State::kRecording; }, 10000));
    ASSERT_TRUE(waitUntil([&] { return state.captureButtonState() != State::kUploading; }, 30000));
    show(FaceScene::NoFace);
    run(200);  // the camera is released, then 4.1 opens
  }

  // 4.1 as the service knows the customer: "Tiếp tục".
  void fourPointOne() {
    awaitPage(QStringLiteral("/step_four_point_one"));
    auto& four = services().states().get<EKycStepFourNotifier>();
    ASSERT_TRUE(waitUntil([&] { return four.isLoadedLeadInfo41(); }));
    settle();
    tapRevealed(QStringLiteral("continueButton"));
  }

  // 4.2: a username, a card (the first offered) delivered home, no virtual
  // card, the security answer and a branch; "Tiếp tục" opens the contract sheet.
  void fourPointTwo() {
    awaitPage(QStringLiteral("/step_four_point_two"));
    auto& four = services().states().get<EKycStepFourNotifier>();
    ASSERT_TRUE(waitUntil([&] { return four.isLoadedLeadInfo42() && !four.cards().empty(); }));
    settle();
    typeInto(QStringLiteral("usernameField"), QStringLiteral("an.nguyen"));
    tapRevealed(QStringLiteral("cardButtons_0"));
    tapRevealed(find(QStringLiteral("multipleCards")) ? QStringLiteral("cardBlock_0") : QStringLiteral("singleCard"));
    ASSERT_TRUE(four.fourPointTwoRequestModel()->isReceiveAtHome);
    tapRevealed(QStringLiteral("virtualCardButtons_1"));
    typeInto(QStringLiteral("answerField"), QStringLiteral("Nguyễn Thị Hoa"));
    for (const char* level : {"homeBranch_province", "homeBranch_district", "homeBranch_branch"}) {
      tapRevealed(QString::fromLatin1(level));
      tapItem(QStringLiteral("searchEntry_0"));
    }
    tapRevealed(QStringLiteral("continueButton"));
    ASSERT_TRUE(waitUntil([&] { return sheetShown() && !four.isLoading(); }))
        << "notice: " << app_->notices()->message().toStdString();
    settle();
  }

  bool sheetShown() {
    QQuickItem* sheet = root_->window().root()->findChild<QQuickItem*>(QStringLiteral("contractSheet"));
    return sheet && sheet->isVisible();
  }
  // The contract read and agreed, "Xác nhận", the final OTP.
  void contractAndFinalOtp() {
    tapItem(QStringLiteral("contractLink"));
    ASSERT_EQ(top().toStdString(), "/ekyc_contract");
    tapItem(QStringLiteral("agreeButton"));
    ASSERT_TRUE(sheetShown());
    tapItem(QStringLiteral("sheetConfirmButton"));
    awaitOtpPage();
    ASSERT_EQ(NavigatorHelper::history().last().toStdString(), "/otp_step_four");
    otp();
    awaitPage(QStringLiteral("/success_page"));
    ASSERT_TRUE(waitUntil([&] { return eventNames().contains(QStringLiteral("REGISTER_eKYC_SUCCESS")); }));
  }

  // "Hoàn thành": the outcome the host received, decoded twice.
  QJsonObject finish() {
    tapRevealed(QStringLiteral("finishButton"));
    const auto sent = fakeHost_->callsOn("success");
    EXPECT_EQ(sent.size(), 1u);
    if (sent.empty()) return {};
    EXPECT_EQ(sent[0].method, "success");
    const bridge::Value* data = sent[0].argument.find("data");
    EXPECT_TRUE(data && data->string());
    if (!data || !data->string()) return {};
    const QJsonObject outer = QJsonDocument::fromJson(QByteArray::fromStdString(*data->string())).object();
    EXPECT_EQ(outer.value("status").toString(), QStringLiteral("SUCCESS"));
    EXPECT_TRUE(outer.value("data").isString()) << "the outcome's data is encoded a second time";
    return QJsonDocument::fromJson(outer.value("data").toString().toUtf8()).object();
  }

  // No module log line names the session token, the OTP code or the ID number.
  void expectNoSecretsInTheLog() {
    const QStringList secrets = {services().data().getValue().value_or(QString()), kOtpCode, kIdNumber};
    ASSERT_FALSE(secrets[0].isEmpty());
    for (const QString& line : log())
      for (const QString& secret : secrets) EXPECT_FALSE(line.contains(secret)) << line.toStdString();
  }

  QPointer<LivenessRecording> recording_;
  QString chosenNumber_;
  ekyc_sdk::log::Level previousLevel_ = ekyc_sdk::log::Level::Info;
  std::mutex logMutex_;
  QStringList log_;
};

TEST_F(WholeRegistration, NewCustomerGoesFromStepOneToTheSuccessPage) {
  stepOne(QStringLiteral("0912345671"));
  ASSERT_NO_FATAL_FAILURE(otp());
  ASSERT_NO_FATAL_FAILURE(stepTwoWithANumber());
  ASSERT_NO_FATAL_FAILURE(cardSides());
  ASSERT_NO_FATAL_FAILURE(faceVideo());
  ASSERT_NO_FATAL_FAILURE(fourPointOne());
  ASSERT_NO_FATAL_FAILURE(fourPointTwo());
  ASSERT_NO_FATAL_FAILURE(contractAndFinalOtp());
  const QJsonObject outcome = finish();
  EXPECT_EQ(outcome.value("accountNumber").toString(), chosenNumber_);
  EXPECT_FALSE(chosenNumber_.isEmpty());

  // Every message the host received, in the order of the steps.
  QStringList messages;
  for (const std::string& name : fakeHost_->callNames()) messages << QString::fromStdString(name);
  EXPECT_EQ(messages, (QStringList{
                          "event/REGISTER_eKYC_ACCOUNT_INPUT",
                          "event/REGISTER_eKYC_OTP",
                          "event/REGISTER_ESODEP_NUMBER_INPUT",
                          "event/REGISTER_ESODEP_NUMBER_INPUT_INS_ADJ",
                          "event/REGISTER_ESODEP_CHOOSE_ACCOUNT",
                          "event/reg_ekyc_gttt_start",
                          "event/REGISTER_eKYC_OCR_CMND_F",
                          "event/REGISTER_eKYC_OCR_CMND_B",
                          // The face verdicts: nobody in front of the camera, then a valid face.
                          "event/REGISTER_eKYC_OCR_CMND_BACK_precheck_fail",
                          "event/REGISTER_eKYC_OCR_CMND_BACK_precheck_fail",
                          "event/REGISTER_eKYC_VIDEO_START",
                          "event/reg_ekyc_liveness_start",
                          "event/REGISTER_eKYC_VIDEO",
                          "event/REGISTER_eKYC_INFORMATION_CONFIRM",
                          "event/REGISTER_eKYC_VAS",
                          "event/REGISTER_eKYC_VAS_INSIDER",
                          "event/REGISTER_eKYC_TNC_SUCCESS",
                          "event/REGISTER_eKYC_CONFIRM_OTP",
                          "event/REGISTER_eKYC_SUCCESS_ALL",
                          "event/REGISTER_eKYC_SUCCESS",
                          "success/success",
                      }))
      << messages.join(QLatin1Char('\n')).toStdString();
  for (const auto& call : fakeHost_->callsOn("event"))
    if (call.method == "REGISTER_eKYC_VAS") {
      ASSERT_NE(call.argument.string(), nullptr);
      EXPECT_NE(call.argument.string()->find(R"("card_active": "Yes")"), std::string::npos) << *call.argument.string();
    }
  EXPECT_EQ(NavigatorHelper::history(), kWholeWalk);
  expectNoSecretsInTheLog();
}

// Registrations that stand further on: the stand-in gives their session token
// at once with the step they stand at (by the phone number's ending).  Step two
// comes first, then the phone number as the account number leads where the
// registration stands, from where it is carried to the success page.
struct ResumeCase {
  const char* name;
  const char* phone;
  const char* lastStep;
  const char* route;
};

class ResumedRegistration : public WholeRegistration, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumedRegistration, ContinuesWhereItStoodAndFinishes) {
  const ResumeCase c = GetParam();
  const QString route = QString::fromLatin1(c.route);
  stepOne(QString::fromLatin1(c.phone));
  ASSERT_NO_FATAL_FAILURE(stepTwoWithThePhoneNumber());
  EXPECT_EQ(services().states().get<EKycStepTwoNotifier>().lastStep(), QString::fromLatin1(c.lastStep));
  ASSERT_NO_FATAL_FAILURE(awaitPage(route));
  if (route == QLatin1String("/step_three")) {
    ASSERT_NO_FATAL_FAILURE(cardSides());
    ASSERT_NO_FATAL_FAILURE(faceVideo());
  }
  if (route != QLatin1String("/step_four_point_two")) {
    ASSERT_NO_FATAL_FAILURE(fourPointOne());
  }
  ASSERT_NO_FATAL_FAILURE(fourPointTwo());
  ASSERT_NO_FATAL_FAILURE(contractAndFinalOtp());
  EXPECT_EQ(finish().value("accountNumber").toString(), QString::fromLatin1(c.phone));
  // Step one, step two, then the pages from where the registration stood.
  EXPECT_EQ(NavigatorHelper::history(), kWholeWalk.mid(0, 2) + kWholeWalk.mid(kWholeWalk.indexOf(route)));
  expectNoSecretsInTheLog();
}

INSTANTIATE_TEST_SUITE_P(LastStep, ResumedRegistration,
                         ::testing::Values(ResumeCase{"AtTheCard", "0912345317", "3-1", "/step_three"},
                                           ResumeCase{"AfterTheFaceVideo", "0912345678", "3-3", "/step_four_point_one"},
                                           ResumeCase{"AtTheServices", "0912345427", "4-2", "/step_four_point_two"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ekyc::testing
