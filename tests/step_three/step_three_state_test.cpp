// Step-three card state without pages: what each operation stores and
// notifies, the review copies that outlive a retake, and which answer status
// refuses which side.
#include <QSignalSpy>

#include "step_three/ekyc_step_three_notifier.h"
#include "test_services.h"
#include "ui_fixture.h"

namespace ekyc::testing {
namespace {

// A 64x40 image in one solid colour; each test picture gets a different colour, so equality checks
// tell the pictures apart.
QImage picture(QRgb colour) {
  QImage image(64, 40, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// The shown image and its flag follow set and clear, while the review copy is replaced only by the
// next set of the same side.
TEST(StepThreeState, CapturedImageIsShownAndKeptForReviewUntilTheNextCaptureOfThatSide) {
  testApp();
  TestServices scope;
  EKycStepThreeNotifier state(*scope);
  QSignalSpy changed(&state, &EKycStepThreeNotifier::changed);
  const QImage front = picture(qRgb(200, 0, 0));
  const QImage back = picture(qRgb(0, 0, 200));

  state.setCapturedFrontImage(front);
  EXPECT_TRUE(state.isCapturedFrontImage());
  EXPECT_EQ(state.capturedFrontImage(), front);
  EXPECT_EQ(state.reviewFrontImage(), front);
  // One set gives exactly one changed emission.
  EXPECT_EQ(changed.count(), 1);

  state.clearCapturedFrontImage();
  EXPECT_FALSE(state.isCapturedFrontImage());
  EXPECT_TRUE(state.capturedFrontImage().isNull());
  EXPECT_EQ(state.reviewFrontImage(), front) << "the review copy is never cleared";

  // The back side's capture and retake leave the front's review copy alone.
  state.setCapturedBackImage(back);
  // Both the clear and the flag reset are run, and neither touches the front's review copy.
  state.clearCapturedBackImage();
  state.setIsCapturedBackImage(false);
  EXPECT_EQ(state.reviewFrontImage(), front);
  EXPECT_EQ(state.reviewBackImage(), back);

  const QImage second = picture(qRgb(0, 150, 0));
  // A second front capture replaces the front review copy, while the earlier back copy stays.
  state.setCapturedFrontImage(second);
  EXPECT_EQ(state.reviewFrontImage(), second);
  EXPECT_EQ(state.reviewBackImage(), back);
}

// Each setter stores its value, fires its own change signal when the value
// changes, and notifies the listeners every time.
TEST(StepThreeState, SettersStoreAndNotify) {
  testApp();
  TestServices scope;
  EKycStepThreeNotifier state(*scope);
  struct Case {
    const char* name;
    std::function<void()> set;
    std::function<bool()> stored;
    // A member pointer to the setter's own change signal, so one QSignalSpy per case can watch it.
    void (EKycStepThreeNotifier::*signal)();
  };
  const Case cases[] = {
      {"front error text", [&] { state.setCaptureFrontCameraErrorMessage(QStringLiteral("Lỗi")); },
       [&] { return state.captureFrontCameraErrorMessage() == QStringLiteral("Lỗi"); },
       &EKycStepThreeNotifier::captureFrontCameraErrorMessageChanged},
      {"front error flag", [&] { state.setIsCaptureFrontCameraError(true); },
       [&] { return state.isCaptureFrontCameraError(); }, &EKycStepThreeNotifier::isCaptureFrontCameraErrorChanged},
      {"back error text", [&] { state.setCaptureBackCameraErrorMessage(QStringLiteral("Lỗi")); },
       [&] { return state.captureBackCameraErrorMessage() == QStringLiteral("Lỗi"); },
       &EKycStepThreeNotifier::captureBackCameraErrorMessageChanged},
      {"back error flag", [&] { state.setIsCaptureBackCameraError(true); },
       [&] { return state.isCaptureBackCameraError(); }, &EKycStepThreeNotifier::isCaptureBackCameraErrorChanged},
      {"busy flag", [&] { state.setIsLoading(true); }, [&] { return state.isLoading(); },
       &EKycStepThreeNotifier::isLoadingChanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The spies are made inside the loop, so their counts start at zero for each case, while the
    // state itself carries over from earlier cases.
    QSignalSpy changed(&state, &EKycStepThreeNotifier::changed);
    QSignalSpy own(&state, c.signal);
    c.set();
    EXPECT_TRUE(c.stored());
    EXPECT_EQ(own.count(), 1);
    c.set();  // the same value again: listeners still hear of it
    EXPECT_EQ(own.count(), 1);
    EXPECT_EQ(changed.count(), 2);
  }
  QSignalSpy changed(&state, &EKycStepThreeNotifier::changed);
  // This setter takes no value and still notifies listeners once.
  state.setVeltoCameraImage();
  EXPECT_EQ(changed.count(), 1);
}

TEST(StepThreeState, RefusalStatusDependsOnTheSide) {
  struct Case {
    const char* status;
    bool front, back;
  };
  // Only the exact "FAIL" refuses the back, while the front also refuses "fail" and "Fail", so the
  // front check ignores case and the back check does not. "FAILED", "SUCCESS" and "" refuse
  // neither side, so the whole string is compared, not a prefix.
  const Case cases[] = {{"FAIL", true, true},     {"fail", true, false}, {"Fail", true, false},
                        {"SUCCESS", false, false}, {"", false, false},   {"FAILED", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(EKycStepThreeNotifier::isRefusal(CardSide::Front, c.status), c.front);
    EXPECT_EQ(EKycStepThreeNotifier::isRefusal(CardSide::Back, c.status), c.back);
  }
}

// A 3x2 engine image: at(x, y) and pixelColor(x, y) use the same column-then-row order, since
// pack(200, 100, 50) at (2, 1) comes back at (2, 1). A default RgbImage gives a null QImage.
TEST(StepThreeState, EngineImageBecomesTheSamePicture) {
  ekyc_sdk::RgbImage image(3, 2);
  image.at(0, 0) = ekyc_sdk::RgbImage::pack(10, 20, 30);
  image.at(2, 1) = ekyc_sdk::RgbImage::pack(200, 100, 50);
  const QImage q = EKycStepThreeNotifier::toQImage(image);
  ASSERT_EQ(q.size(), QSize(3, 2));
  EXPECT_EQ(q.pixelColor(0, 0), QColor(10, 20, 30));
  EXPECT_EQ(q.pixelColor(2, 1), QColor(200, 100, 50));
  EXPECT_TRUE(EKycStepThreeNotifier::toQImage(ekyc_sdk::RgbImage()).isNull());
}

}  // namespace
}  // namespace ekyc::testing
