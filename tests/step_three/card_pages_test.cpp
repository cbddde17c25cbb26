// The card part of step three offscreen: the introduction, the two capture
// pages with the simulated camera showing the demo card pictures, and the
// review pages, against the stand-in on loopback.  Timers and the camera run
// on the virtual clock; card checks and network answers are waited for.
#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QImageReader>
#include <QSignalSpy>
#include <algorithm>

#include "api/step_one_api.h"
#include "card_capture_fixture.h"
#include "helpers/navigator_helper.h"
#include "platform/camera_controller.h"
#include "shell/state_registry.h"
#include "standin_data.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_three/card_camera_page.h"
#include "step_three/ekyc_step_three_notifier.h"

namespace ekyc::testing {
namespace {

using ekyc_sdk::CardValidationClass;
using C = CardValidationClass;

// The event name the front capture page sends to the host when its check rejects a card; the
// rejection test expects it followed by one key from the event's data.
const QString kFrontEvent = QStringLiteral("REGISTER_eKYC_OCR_CMND_FRONT_precheck_fail");
// The back page's counterpart of the front event name; each rejection on the back capture page is
// expected under this name.
const QString kBackEvent = QStringLiteral("REGISTER_eKYC_OCR_CMND_BACK_precheck_fail");
// Expected error box text for the background class and for every cut edge class.
const QString kOutOfFrame = QStringLiteral("Vui lòng đưa giấy tờ tùy thân vào khung");
// Expected error box text for every hand cover and spotlight class, on either side and for every
// card kind.
const QString kGlareOrCover = QStringLiteral("Tránh để giấy tờ bị chói sáng hoặc che khuất thông tin");
// Expected error box text when a valid class of the opposite side is shown to a capture page.
const QString kWrongSide = QStringLiteral("Hãy sử dụng đúng mặt giấy tờ tùy thân");

// Fixture for the wizard's card pages; capturePage() resolves to whichever of the front and back
// camera pages is on screen, so the shared press() and show() work on both.
class CardPagesTest : public CardCaptureTest {
protected:
  void SetUp() override {
    CardCaptureTest::SetUp();
    // Two cameras, the back one first at index 0; the switch tests rely on this order when they
    // expect "1" and then "0" after successive switches.
    setCameras({{"0", ekyc_sdk::LensDirection::Back, 90}, {"1", ekyc_sdk::LensDirection::Front, 270}});
  }

  // Step three's state, taken from the shared registry, so the pages and the tests observe the
  // same object.
  EKycStepThreeNotifier& state() { return services().states().get<EKycStepThreeNotifier>(); }
  void setCameras(std::vector<ekyc_sdk::CameraDescription> list) {
    // The capture pages read the camera list held by step one's state, which is why an empty list
    // here makes a page show its no-camera panel.
    services().states().get<EKycStepOneNotifier>().setCameras(std::move(list));
  }

  // A lead of the stand-in with this ID number, its session token stored.
  void registerLead(const QString& pid) {
    // A failed ASSERT inside the callback returns only from the lambda; done then stays false and
    // the waitUntil below fails instead.
    bool done = false;
    api::StepOneRequest request;
    request.phone = QStringLiteral("0912345677");
    // The tests choose the answers of the standin_ server through this number; their comments note
    // that some final digits lead to refused or "fail" answers.
    request.pid = pid;
    api::StepOneApi(services()).stepOneSubmit(
        request, [&](Result<api::StepOneResponseModel> r) {
          ASSERT_TRUE(r.ok()) << r.errorText();
          // The session token is stored before done is set, so the next upload made by a page
          // carries this lead's token.
          services().data().setValue(QString::fromStdString(r.value().data.jwt));
          done = true;
        });
    ASSERT_TRUE(waitUntil([&] { return done; }));
  }

  // Front is tried before back; a page that is pushed but not yet found yields nullptr, which the
  // waits below check for.
  CardCameraPage* logic() { return pageLogic<CardCameraPage>({"frontCameraPage", "backCameraPage"}); }
  CardCapturePage* capturePage() override { return logic(); }

  // Opens a capture page and waits until its camera streams and its engine is ready.
  void openCapturePage(const QString& route) {
    NavigatorHelper::pushNamed(route);
    // pageReady() assumes the pushed page is the one on screen, so this helper only fits routes
    // that open a capture page directly.
    pageReady();
  }

  void waitForUpload() {
    // Uploads get a longer limit than the default wait; loading ending means the upload finished
    // in any way, success or failure.
    ASSERT_TRUE(waitUntil([&] { return !state().isLoading(); }, 15000));
    settle();
  }

  // Scrolls every list around the item so that it is on screen, then taps it.
  void scrollAndTap(const QString& objectName) {
    QQuickItem* item = need(objectName);
    ASSERT_NE(item, nullptr);
    // Scrolling first matters because tap() hits the item by its window position, and an item
    // outside a list's viewport cannot be reached.
    scrollTo(item);
    tap(window(), item);
  }
  // Scrolls every Flickable around item so that item is in its middle.
  void scrollTo(QQuickItem* item) {
    // Walks every ancestor, innermost first, so an item inside nested lists is brought into view
    // in each of them.
    for (QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
      if (!p->inherits("QQuickFlickable")) continue;
      auto* content = p->property("contentItem").value<QQuickItem*>();
      // Example: item at y 900 in the content, 40 high, list 600 high: top = 900 - (600 - 40) / 2
      // = 620, which puts the item's middle in the list's middle.
      const double top = item->mapToItem(content, QPointF(0, 0)).y() - (p->height() - item->height()) / 2;
      // The largest scroll offset; with a content height of 1400 and a 600 high list it is 800,
      // and content shorter than the list gives 0.
      const double most = std::max(0.0, p->property("contentHeight").toDouble() - p->height());
      // Clamping keeps items near either end reachable: a negative top becomes 0 and a top past
      // the end becomes the largest offset.
      p->setProperty("contentY", std::clamp(top, 0.0, most));
    }
    settle();
  }

  bool errorShown() { return find(QStringLiteral("errorBox")) != nullptr; }  // finds visible items only
  QString rowValue(const QString& key) {
    QQuickItem* row = find(QStringLiteral("row_") + key);
    // A missing row yields "<no row>" instead of an empty string, so a hidden row can be told
    // apart from a row with an empty value.
    return row ? textOf(row->findChild<QQuickItem*>(QStringLiteral("value"))) : QStringLiteral("<no row>");
  }

  // "name" or "name key" of every event sent to the host, in order.
  QStringList events() {
    QStringList out;
    // Only calls on the host's "event" channel count; the host's other channels are ignored.
    for (const auto& call : fakeHost_->callsOn("event")) {
      QString line = QString::fromStdString(call.method);
      const std::string* text = call.argument.string();
      // A call without a string argument gives empty text, which parses to no array, so its line
      // is just the method name.
      const QString arg = text ? QString::fromStdString(*text) : QString();
      const QJsonArray items = QJsonDocument::fromJson(arg.toUtf8()).object().value(QStringLiteral("dataArray")).toArray();
      // Each item adds its object's keys joined by commas; for example method "X" with
      // {"dataArray":[{"Out_Of_Frame":...}]} gives "X Out_Of_Frame".
      for (const QJsonValue& item : items) line += QLatin1Char(' ') + item.toObject().keys().join(QLatin1Char(','));
      out << line;
    }
    return out;
  }

  // Matches by substring, so "pid/" covers both the front and the back upload paths.
  QList<standin::RecordedRequest> uploadsTo(const QByteArray& path) const {
    QList<standin::RecordedRequest> out;
    for (const auto& r : standin_->requests())
      if (r.target.contains(path)) out << r;
    return out;
  }
};

// Every class the engine can report on each capture page: its text in the
// error box and the precheck event under the page's event name.  Accepted
// classes (the page's side and the passport) are left to the upload tests.
TEST_F(CardPagesTest, EveryRejectedVerdictShowsItsTextAndReportsItsEvent) {
  // One expected outcome: the class shown to the camera, the error text, and the event key, where
  // an empty key means no event at all.
  struct Expect {
    CardValidationClass c;
    QString text;
    QString key;  // "" for no event
  };
  const QString info = QStringLiteral("Invalid_ID_Information");
  const QString out = QStringLiteral("Out_Of_Frame");
  const QString wrong = QStringLiteral("Wrong_side");
  // Cases that every side shares; the wrong-side cases differ between the two pages and are added
  // per side below.
  const std::vector<Expect> faults = {
      {C::invalid_background, kOutOfFrame, {}},
      {C::invalid_hand_cover_CCCD_front, kGlareOrCover, info}, {C::invalid_hand_cover_CCCD_back, kGlareOrCover, info},
      {C::invalid_hand_cover_CMND_front, kGlareOrCover, info}, {C::invalid_hand_cover_CMND_back, kGlareOrCover, info},
      {C::invalid_hand_cover_CHIP_front, kGlareOrCover, info}, {C::invalid_hand_cover_CHIP_back, kGlareOrCover, info},
      {C::invalid_spotlight_CCCD_front, kGlareOrCover, info},  {C::invalid_spotlight_CCCD_back, kGlareOrCover, info},
      {C::invalid_spotlight_CMND_front, kGlareOrCover, info},  {C::invalid_spotlight_CMND_back, kGlareOrCover, info},
      {C::invalid_spotlight_CHIP_front, kGlareOrCover, info},  {C::invalid_spotlight_CHIP_back, kGlareOrCover, info},
      {C::invalid_cut_edge_CCCD_front, kOutOfFrame, out},      {C::invalid_cut_edge_CCCD_back, kOutOfFrame, out},
      {C::invalid_cut_edge_CMND_front, kOutOfFrame, out},      {C::invalid_cut_edge_CMND_back, kOutOfFrame, out},
      {C::invalid_cut_edge_CHIP_front, kOutOfFrame, out},      {C::invalid_cut_edge_CHIP_back, kOutOfFrame, out},
  };
  // A capture page under test: the route that opens it, its precheck event name, and the other
  // side's valid classes that it must reject.
  struct Side {
    const char* route;
    QString event;
    std::vector<CardValidationClass> otherSide;
  };
  const Side sides[] = {
      {"/step_three_front_camera", kFrontEvent, {C::valid_back_CCCD, C::valid_back_CMND, C::valid_back_chip}},
      {"/step_three_back_camera", kBackEvent, {C::valid_front_CCCD, C::valid_front_CMND, C::valid_front_chip}},
  };
  for (const Side& side : sides) {
    SCOPED_TRACE(side.route);
    openCapturePage(QString::fromLatin1(side.route));
    // A fresh copy for each side, so the wrong-side cases added for the front do not leak into the
    // back's list.
    std::vector<Expect> cases = faults;
    for (CardValidationClass c : side.otherSide) cases.push_back({c, kWrongSide, wrong});
    for (const Expect& e : cases) {
      SCOPED_TRACE(std::string(ekyc_sdk::name(e.c)));
      // Cleared before each case so that events() holds only what this one press sent.
      fakeHost_->clear();
      show(e.c);
      press();
      EXPECT_TRUE(errorShown());
      EXPECT_EQ(errorText(), e.text);
      // Either nothing, or exactly one line: the page's event name, a space, then the case's key.
      EXPECT_EQ(events(), e.key.isEmpty() ? QStringList{} : QStringList{side.event + QLatin1Char(' ') + e.key});
      EXPECT_TRUE(uploadsTo("pid/").isEmpty()) << "a rejected card is never uploaded";
    }
    // Closes the page so that the next side's route is opened on a clean stack.
    logic()->back();
    settle();
  }
}

struct PlatformCase {
  Platform platform;
  const char* name;
};

// Runs each test once per platform; the platform is set on the services before any page is opened.
class CardPagesOnPlatform : public CardPagesTest, public ::testing::WithParamInterface<PlatformCase> {};

// The simulated camera sends its first frame as soon as it is ready, so the
// press comes before the camera has answered at all (the clock stands still).
TEST_P(CardPagesOnPlatform, APressBeforeTheFirstFrameDoesNothing) {
  services().setPlatform(GetParam().platform);
  NavigatorHelper::pushNamed(QStringLiteral("/step_three_front_camera"));
  settle();
  // Only the engine is waited for; the clock has not advanced, so the camera has not yet answered
  // its set-up.
  ASSERT_TRUE(waitUntil([&] { return logic()->isEngineReady(); }));
  ASSERT_FALSE(logic()->isCameraInitialized());
  QSignalSpy shown(logic(), &CardCameraPage::verdictShown);
  // Spies on the page's verdict and on the shared state, proving the early press touches neither.
  QSignalSpy notified(&state(), &EKycStepThreeNotifier::changed);
  tapItem(QStringLiteral("captureButton"));
  settle();
  EXPECT_FALSE(logic()->isChecking());
  EXPECT_EQ(shown.count(), 0);
  EXPECT_EQ(notified.count(), 0);
  EXPECT_FALSE(app_->notices()->isOpen());
  EXPECT_TRUE(fakeHost_->callsOn("event").empty());
  // The camera's pending answer runs now; no verdict follows, so the earlier press was dropped and
  // not queued.
  clock_->runDue();  // the camera answers; the press was not kept for later
  settle();
  EXPECT_TRUE(logic()->isCameraInitialized());
  EXPECT_EQ(shown.count(), 0);
}

// A valid front is uploaded as the multipart part the service expects, the
// camera is released and the review shows the service's reading.  On iOS
// the check runs on a still picture, which is removed afterwards.
TEST_P(CardPagesOnPlatform, AcceptedFrontOpensItsReviewWithTheServiceReading) {
  services().setPlatform(GetParam().platform);
  const QString pid = QStringLiteral("079201004321");
  registerLead(pid);
  openCapturePage(QStringLiteral("/step_three_front_camera"));
  // An accepted front chip card; the rejection test leaves accepted classes to this one.
  show(C::valid_front_chip);
  // What the page shows as the upload starts (the stand-in may answer before press() returns).
  bool loading = false, showsImage = false, spinner = false;
  // The standin_ server may answer before press() returns, so the state is sampled inside the
  // verdict signal itself, while the upload is still starting.
  const QMetaObject::Connection atVerdict = QObject::connect(logic(), &CardCameraPage::verdictShown, [&] {
    loading = state().isLoading();
    showsImage = state().isCapturedFrontImage();
    spinner = find(QStringLiteral("captureSpinner")) != nullptr;
  });
  press();
  // Disconnected before the lambda's captured locals go out of scope.
  QObject::disconnect(atVerdict);
  EXPECT_TRUE(loading);
  EXPECT_TRUE(showsImage) << "the window shows the image being sent";
  EXPECT_TRUE(spinner);
  waitForUpload();

  EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_three_front_camera_review"));
  // After an accepted front, the host sees only this event and no precheck event.
  EXPECT_EQ(events(), QStringList{QStringLiteral("reg_ekyc_gttt_start")});
  // The captured image has been dropped; the review shows its own copy instead.
  EXPECT_FALSE(state().isCapturedFrontImage());
  EXPECT_FALSE(state().reviewFrontImage().isNull());
  // The expected name comes from the same demo data as the server's answer, keyed by the lead's ID
  // number.
  EXPECT_EQ(rowValue(QStringLiteral("name")), QString::fromStdString(standin::demoName(pid.toStdString())));
  EXPECT_EQ(rowValue(QStringLiteral("pid")), pid);
  EXPECT_EQ(rowValue(QStringLiteral("dob")), QStringLiteral("15/08/1992"));

  const auto uploads = uploadsTo("pid/front");
  ASSERT_EQ(uploads.size(), 1);
  const QByteArray& body = uploads.front().body;
  // Only the part's headers, lowercased; header names then match in any case, and so do their
  // values.
  const QByteArray head = body.left(body.indexOf("\r\n\r\n")).toLower();  // header names in any case
  EXPECT_TRUE(head.contains("content-disposition: form-data; name=\"file\"; filename=\"front.jpeg\"")) << head.toStdString();
  EXPECT_TRUE(head.contains("content-type: file/jpeg")) << head.toStdString();
  // The first JPEG start-of-image marker marks where the file part's bytes begin.
  const qsizetype jpegAt = body.indexOf("\xFF\xD8\xFF");
  ASSERT_GE(jpegAt, 0);
  QBuffer jpeg;
  // Everything after the marker, including the trailing multipart boundary, is handed to the
  // reader; only the size is read from it.
  jpeg.setData(body.mid(jpegAt));
  jpeg.open(QIODevice::ReadOnly);
  const QSize sent = QImageReader(&jpeg).size();
  EXPECT_EQ(sent.height(), 480) << "the crop resized for upload";
  // Holds on both platforms, so on iOS the still picture taken for the check has been deleted.
  EXPECT_EQ(services().storage().list(), std::vector<std::string>{}) << "no capture file stays behind";
}

INSTANTIATE_TEST_SUITE_P(Platforms, CardPagesOnPlatform,
                         ::testing::Values(PlatformCase{Platform::Android, "Android"},
                                           PlatformCase{Platform::IOS, "iOS"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CardPagesTest, RefusedFrontKeepsThePageWithTheServiceMessageAndAllowsAnotherCapture) {
  registerLead(QStringLiteral("001099000193"));  // ends in 93: the front is refused with status "fail"
  openCapturePage(QStringLiteral("/step_three_front_camera"));
  // Shown once; both attempts capture the same card.
  show(C::valid_front_CCCD);
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    // Each attempt posts a new upload; the count check at the end of the loop proves the refusal
    // did not block the retry.
    press();
    waitForUpload();
    EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_three_front_camera"));
    EXPECT_EQ(errorText(), QStringLiteral("Ảnh mặt trước CMND/ CCCD không rõ nét, vui lòng chụp lại"));
    EXPECT_FALSE(state().isCapturedFrontImage()) << "the window shows the placeholder again";
    // The frame guide visible again, together with an initialized camera, means the page is back
    // to its capture state.
    EXPECT_NE(find(QStringLiteral("frameGuide")), nullptr);
    EXPECT_TRUE(logic()->isCameraInitialized());
    EXPECT_EQ(uploadsTo("pid/front").size(), attempt);
  }
}

// Uploads that end without a readable answer clear the spinner, say so in
// the error box and leave the page ready for another capture.
TEST_F(CardPagesTest, UploadFailuresClearTheSpinnerAndShowAMessage) {
  // This lead's front is accepted when no scenario interferes; the final press below relies on
  // that.
  registerLead(QStringLiteral("001099012395"));
  struct Case {
    const char* name;
    standin::Scenario scenario;
    QString message;
  };
  // Three failures: a dropped connection, a body that is not JSON, and JSON that is not an object;
  // the last two share one message.
  const Case cases[] = {
      {"dropped connection", {.pathContains = "pid/front", .drop = true}, EKycStepThreeNotifier::kNoConnectionMessage},
      {"not JSON", {.pathContains = "pid/front", .body = QByteArray("<html>Bad gateway</html>")},
       EKycStepThreeNotifier::kUnreadableAnswerMessage},
      {"not an object", {.pathContains = "pid/front", .body = QByteArray("[\"SUCCESS\"]")},
       EKycStepThreeNotifier::kUnreadableAnswerMessage},
  };
  openCapturePage(QStringLiteral("/step_three_front_camera"));
  show(C::valid_front_chip);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each scenario replaces the previous one and acts only on requests whose path contains
    // "pid/front".
    standin_->setScenario(c.scenario);
    press();
    waitForUpload();
    EXPECT_EQ(errorText(), c.message);
    EXPECT_FALSE(state().isCapturedFrontImage());
    EXPECT_EQ(find(QStringLiteral("captureSpinner")), nullptr);
    EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_three_front_camera"));
    while (app_->notices()->isOpen()) closeNotice();
  }
  standin_->clearScenario();
  // With the scenario cleared, one more press from the same page reaches the review, so the
  // failures left the page usable.
  press();
  waitForUpload();
  EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_three_front_camera_review"));
}

TEST_F(CardPagesTest, UploadTimeOutShowsTheClientsAnswerInTheErrorBox) {
  registerLead(QStringLiteral("001099012395"));
  openCapturePage(QStringLiteral("/step_three_front_camera"));
  show(C::valid_front_chip);
  // The answer starts, then comes one byte a second: the client's read limit ends it.
  standin::Scenario slow;
  slow.pathContains = "pid/front";
  // One byte a second keeps the connection alive, so only the client's read limit can end it.
  slow.trickleMs = 1000;
  standin_->setScenario(slow);
  press();
  // Waits until the upload has really reached the server before time is moved on.
  ASSERT_TRUE(waitUntil([&] { return requestsTo("pid/front") == 1; }));
  // The condition is never true, so this just lets the loop run for 300 of the wait's units; its
  // result is ignored.
  waitUntil([] { return false; }, 300);  // the answer's headers arrive
  // The read limit runs on the virtual clock, so advancing just past it ends the upload without
  // real waiting.
  clock_->advance(services().settings().uploadReadTimeoutMs + 1000);
  waitForUpload();
  // The client's timeout shows one text in the error box, while the notice asserted below shows
  // another.
  EXPECT_EQ(errorText(), QStringLiteral("Không thể kết nối được máy chủ, vui lòng thử lại sau"));
  ASSERT_TRUE(app_->notices()->isOpen());
  EXPECT_EQ(app_->notices()->message(), QStringLiteral("Đã có lỗi xảy ra vui lòng thử lại sau"));
}

// Front, back, a retake of the back: the other side's answer and image stay.
TEST_F(CardPagesTest, RetakingTheBackKeepsTheFrontAnswerAndImage) {
  registerLead(QStringLiteral("001099012395"));
  // Enters through the introduction, so the capture page is pushed by the app rather than by
  // openCapturePage().
  NavigatorHelper::pushNamed(QStringLiteral("/step_three"));
  settle();
  scrollAndTap(QStringLiteral("startButton"));
  // The steps of pageReady() written out, with a check that allows for logic() still being nullptr
  // while the page is not yet found.
  clock_->runDue();
  settle();
  ASSERT_TRUE(waitUntil([&] { return logic() && logic()->isEngineReady(); }));
  clock_->advance(40);
  show(C::valid_front_chip);
  press();
  waitForUpload();
  ASSERT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_three_front_camera_review"));
  // Kept for comparison after the back is retaken.
  const QImage frontImage = state().reviewFrontImage();
  const QString frontName = rowValue(QStringLiteral("name"));

  // Cleared so the event check below sees only events from the continue and retake taps.
  fakeHost_->clear();
  tapItem(QStringLiteral("continueButton"));
  clock_->runDue();
  settle();
  ASSERT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_three_back_camera"));
  ASSERT_TRUE(waitUntil([&] { return logic() && logic()->isEngineReady(); }));
  clock_->advance(40);
  show(C::valid_back_chip);
  press();
  waitForUpload();
  ASSERT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_three_back_camera_review"));
  EXPECT_EQ(rowValue(QStringLiteral("issueDate")), QStringLiteral("20/09/2021"));
  // The back review's expiry row is expected to hold the date that the front's answer carried.
  EXPECT_EQ(rowValue(QStringLiteral("doe")), QStringLiteral("15/08/2032")) << "the expiry comes from the front";

  tapItem(QStringLiteral("retakeButton"));
  clock_->runDue();
  settle();
  EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_three_back_camera"));
  // Exactly these two events, in this order, after the host was cleared.
  EXPECT_EQ(events(), (QStringList{QStringLiteral("REGISTER_eKYC_OCR_CMND_F"), QStringLiteral("REGISTER_eKYC_OCR_CMND_B_RETRY")}));
  EXPECT_EQ(state().reviewFrontImage(), frontImage);
  EXPECT_EQ(state().frontName(), frontName);
  // Only the back's captured image is cleared by the retake; the front's data is unchanged.
  EXPECT_FALSE(state().isCapturedBackImage());
  // From the first "/step_three" on, the history holds neither the front camera page nor the back
  // review.
  EXPECT_EQ(NavigatorHelper::history().mid(NavigatorHelper::history().indexOf(QStringLiteral("/step_three"))),
            (QStringList{QStringLiteral("/step_three"), QStringLiteral("/step_three_front_camera_review"),
                         QStringLiteral("/step_three_back_camera")}));
}

// What the back review shows, by the card the lead holds.
TEST_F(CardPagesTest, BackReviewRowsFollowTheAnswers) {
  struct Case {
    const char* pid;
    QString issueLoc;
    // Expected expiry row value; "<no row>" when the row is absent from the review.
    QString expiry;  // "<no row>": hidden
  };
  const QString police = QStringLiteral("Cục Cảnh sát quản lý hành chính về trật tự xã hội");
  const Case cases[] = {
      {"013456789", QStringLiteral("Công an TP. Hà Nội"), QStringLiteral("<no row>")},  // old card: "old_back"
      {"001099012341", police, QStringLiteral("15/08/2032")},
      // Ends in 95: the back answer's status is "fail", which the back accepts.
      {"001099012395", police, QStringLiteral("15/08/2032")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pid);
    // Each case registers a new lead, so its token decides the answers for that case's two
    // uploads.
    registerLead(QString::fromLatin1(c.pid));
    openCapturePage(QStringLiteral("/step_three_front_camera"));
    show(C::valid_front_CMND);
    press();
    waitForUpload();
    ASSERT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_three_front_camera_review"));
    tapItem(QStringLiteral("continueButton"));
    clock_->runDue();
    settle();
    ASSERT_TRUE(waitUntil([&] { return logic() && logic()->isEngineReady(); }));
    clock_->advance(40);
    show(C::valid_back_CMND);
    press();
    waitForUpload();
    ASSERT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_three_back_camera_review"));
    EXPECT_EQ(rowValue(QStringLiteral("issueLoc")), c.issueLoc);
    EXPECT_EQ(rowValue(QStringLiteral("doe")), c.expiry);
    // Only requires some issue date in every case, without fixing its value.
    EXPECT_EQ(rowValue(QStringLiteral("issueDate")).isEmpty(), false);
    tapItem(QStringLiteral("continueButton"));
    settle();
    // The back review's continue leads on to the liveness instruction page, whose route is spelled
    // as written.
    EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_three_liveeness_instruction"));
  }
}

TEST_F(CardPagesTest, FrontWithoutBirthDateShowsTheLabelWithAnEmptyValue) {
  // A passport is accepted as a front; with this lead the answer has no birth date.
  registerLead(QStringLiteral("001099012396"));
  openCapturePage(QStringLiteral("/step_three_front_camera"));
  show(C::valid_PASSPORT);
  press();
  waitForUpload();
  ASSERT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_three_front_camera_review"));
  QQuickItem* row = need(QStringLiteral("row_dob"));
  EXPECT_EQ(textOf(row->findChild<QQuickItem*>(QStringLiteral("label"))), QStringLiteral("Ngày sinh"));
  // An empty value and not "<no row>": the row stays and keeps its label.
  EXPECT_EQ(rowValue(QStringLiteral("dob")), QString());
}

TEST_F(CardPagesTest, BackArrowOfTheFrontClearsItsStateAndReturnsToTheIntroductionEvenWhenEnteredDirectly) {
  registerLead(QStringLiteral("001099000193"));  // the front is refused: an error text to clear
  openCapturePage(QStringLiteral("/step_three_front_camera"));
  show(C::valid_front_chip);
  press();
  waitForUpload();
  ASSERT_TRUE(state().isCaptureFrontCameraError());
  // Opened directly, so the introduction is not in the history below the page.
  ASSERT_FALSE(NavigatorHelper::contains(QStringLiteral("/step_three")));
  // Loading is forced on to check that the back arrow also resets it.
  state().setIsLoading(true);
  tapItem(QStringLiteral("backArea"));
  settle();
  // The back arrow reaches the introduction even though it was never in the history.
  EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_three"));
  EXPECT_FALSE(state().isLoading());
  EXPECT_TRUE(state().captureFrontCameraErrorMessage().isEmpty());
  EXPECT_FALSE(state().isCaptureFrontCameraError());
  // No capture file stays in storage after leaving the page.
  EXPECT_EQ(services().storage().list(), std::vector<std::string>{});
}

TEST_F(CardPagesTest, BackArrowOfTheBackClosesThePage) {
  // Puts the front review under the back page, so closing the back page lands on it.
  NavigatorHelper::pushNamed(QStringLiteral("/step_three_front_camera_review"));
  openCapturePage(QStringLiteral("/step_three_back_camera"));
  tapItem(QStringLiteral("backArea"));
  settle();
  EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_three_front_camera_review"));
}

TEST_F(CardPagesTest, WithoutCamerasThePageSaysSoAndLeadsBack) {
  setCameras({});
  NavigatorHelper::pushNamed(QStringLiteral("/step_three_front_camera"));
  settle();
  // The no-camera panel replaces the capture and switch controls.
  EXPECT_NE(find(QStringLiteral("noCamera")), nullptr);
  EXPECT_EQ(textOf(need(QStringLiteral("noCameraText"))), CardCameraPage::kNoCameraMessage);
  EXPECT_EQ(find(QStringLiteral("captureButton")), nullptr);
  EXPECT_EQ(find(QStringLiteral("switchCameraButton")), nullptr);
  tapItem(QStringLiteral("noCameraBack"));
  EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_three"));
}

TEST_F(CardPagesTest, SwitchIsHiddenWithOneCameraAndTwoSwitchesReturnToTheFirst) {
  // One back camera only: the switch control is not offered.
  setCameras({{"0", ekyc_sdk::LensDirection::Back, 90}});
  openCapturePage(QStringLiteral("/step_three_front_camera"));
  EXPECT_EQ(find(QStringLiteral("switchCameraButton")), nullptr);
  logic()->back();
  settle();

  // Two cameras, back first, so the first switch selects "1" and the second returns to "0".
  setCameras({{"0", ekyc_sdk::LensDirection::Back, 90}, {"1", ekyc_sdk::LensDirection::Front, 270}});
  openCapturePage(QStringLiteral("/step_three_front_camera"));
  ASSERT_NE(find(QStringLiteral("switchCameraButton")), nullptr);
  for (const char* expected : {"1", "0"}) {
    tapItem(QStringLiteral("switchCameraButton"));
    // Checked right after the tap, before the clock runs: the old camera is released and the
    // preview is gone.
    EXPECT_FALSE(logic()->isCameraInitialized()) << "black between a switch and the new camera";
    EXPECT_EQ(find(QStringLiteral("cameraPreview")), nullptr);
    clock_->runDue();
    settle();
    auto* controller = qobject_cast<platform::CameraController*>(logic()->controller());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->description().name, expected);
    EXPECT_TRUE(logic()->isCameraInitialized());
    // The card engine's config names the same camera as the controller.
    EXPECT_EQ(logic()->capture()->sdkConfig()->cameraDescription.name, expected) << "the engine follows";
  }
}

// Two quick switches while the first set-up runs still end on the camera asked for last.
TEST_F(CardPagesTest, QuickSwitchesEndOnTheLastCameraAskedFor) {
  openCapturePage(QStringLiteral("/step_three_front_camera"));
  // Both taps come before the clock runs at all, so the second switch asks while the first set-up
  // is still pending.
  tapItem(QStringLiteral("switchCameraButton"));
  tapItem(QStringLiteral("switchCameraButton"));
  // Four rounds of the clock and the event loop let the pending set-ups run to their end before
  // the checks.
  for (int i = 0; i < 4; ++i) {
    clock_->runDue();
    settle();
  }
  auto* controller = qobject_cast<platform::CameraController*>(logic()->controller());
  ASSERT_NE(controller, nullptr);
  // Index 0 after two switches, with its controller initialized, means the last request won.
  EXPECT_EQ(logic()->selectedCameraIndex(), 0);
  EXPECT_EQ(controller->description().name, "0");
  EXPECT_TRUE(controller->isInitialized());
}

TEST_F(CardPagesTest, CamerasFollowTheAppLifecycle) {
  using S = platform::AppLifecycleState;
  for (const char* route : {"/step_three_front_camera", "/step_three_back_camera"}) {
    SCOPED_TRACE(route);
    openCapturePage(QString::fromLatin1(route));
    ASSERT_TRUE(logic()->isCameraInitialized());
    // Inactive releases the camera on either capture page.
    services().lifecycle().set(S::Inactive);
    settle();
    EXPECT_FALSE(logic()->isCameraInitialized());
    services().lifecycle().set(S::Resumed);
    // Resumed alone is not enough; the camera is initialized again only once the clock runs its
    // answer.
    clock_->runDue();
    settle();
    EXPECT_TRUE(logic()->isCameraInitialized());
    logic()->back();
    settle();
  }
}

TEST_F(CardPagesTest, IntroductionOpensTheConditionsOrSaysItCannot) {
  NavigatorHelper::pushNamed(QStringLiteral("/step_three"));
  settle();
  // The simulated opener records the opened links and returns canOpenAnswer as its reply.
  auto& urls = dynamic_cast<platform::SimulatedUrlOpener&>(services().urlOpener());
  // The link ends the last paragraph of the scrolling box: the customer scrolls to it first.
  scrollTo(need(QStringLiteral("termsParagraph3")));
  scrollAndTap(QStringLiteral("conditionsLink"));
  // The first tap opens exactly one link, the settings' general conditions address.
  EXPECT_EQ(urls.opened, QStringList{services().settings().generalConditionsUrl});
  // From now on the opener says the link cannot be opened, so the next tap must show a notice
  // instead.
  urls.canOpenAnswer = false;
  scrollAndTap(QStringLiteral("conditionsLink"));
  ASSERT_TRUE(app_->notices()->isOpen());
  EXPECT_EQ(app_->notices()->message(), QStringLiteral("Lỗi không tìm thấy trang web"));
  closeNotice();
  scrollAndTap(QStringLiteral("backArea"));
  // The introduction's back arrow returns to step two.
  EXPECT_EQ(app_->pageStack()->topRouteName(), QStringLiteral("/step_two"));
}

}  // namespace
}  // namespace ekyc::testing
