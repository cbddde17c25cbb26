// The card part of step three: the introduction; the capture pages ready
// with a card in the frame, with a rejected verdict, uploading, refused by
// the service and without a camera; the reviews of a chip card and of an old
// card (no expiry row).  The simulated back camera shows the team's demo card
// pictures, held in the page's capture frame.

#include "api/models/json_reader.h"
#include "demo_cards.h"
#include "card_cameras.h"
#include "screen_states.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_three/card_camera_page.h"
#include "step_three/ekyc_step_three_notifier.h"

namespace ekyc::screens {
namespace {

using C = ekyc_sdk::CardValidationClass;


// Gives step one's notifier both a back and a front camera, so the capture pages find one to open.
// The refused and no-camera states below pass one camera or none instead.
void twoCameras(Scene& s) { s.state<EKycStepOneNotifier>().setCameras({kCardBackCamera, kCardFrontCamera}); }

// Draws the demo card and scales it to 480 pixels high, keeping its proportions. Converting to
// RGB32 gives every captured image the same pixel format.
QImage cardImage(demo::CardKind kind, demo::CardFace face) {
  return demo::drawCard(kind, face).scaledToHeight(480, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
}

// The answers as the service writes them.
void storeAnswers(Scene& s, const char* back) {
  // The front record is the same in every review state; only the back record varies between calls.
  auto& state = s.state<EKycStepThreeNotifier>();
  state.setCaptureFrontResponseModel(api::readRecord<api::CaptureFrontResponseModel>(
      R"({"status": "SUCCESS", "code": "00", "message": "Thành công", "path": "", "requestId": "",
          "data": {"pid": "001099012345", "name": "Nguyễn Văn An", "dob": "15/08/1992", "doe": "15/08/2032",
                   "address": "25 Phố Huế, Phường Hàng Bài, Quận Hoàn Kiếm, Hà Nội", "message": ""}})"));
  // `back` is one of the two JSON constants below; they differ in issue date, issue place and
  // type.
  state.setCaptureBackResponseModel(api::readRecord<api::CaptureBackResponseModel>(back));
}

// The service's back answer for a chip card, written in the service's own JSON form and read
// through the same reader as real answers.
const char* kChipBack = R"({"status": "SUCCESS", "code": "00", "message": "", "path": "", "requestId": "",
    "data": {"issueDate": "20/09/2021", "issueLoc": "Cục Cảnh sát quản lý hành chính về trật tự xã hội", "type": "chip_back"}})";
// The back answer for an old card, with type "old_back", used by the old-card review state.
const char* kOldBack = R"({"status": "SUCCESS", "code": "00", "message": "", "path": "", "requestId": "",
    "data": {"issueDate": "12/03/2010", "issueLoc": "Công an TP. Hà Nội", "type": "old_back"}})";

// Each entry pairs a state name with a route. `before` sets what the page reads when it opens, and
// `after` changes the state once the page is showing.
const ScreenStates kStates(
    "step_three_cards",
    {
        {.name = "step_three", .route = "/step_three"},
        {.name = "step_three_front_camera",
         .route = "/step_three_front_camera",
         .before = twoCameras,
         .after = [](Scene& s) { cameraShowsCard(s, C::valid_front_chip); }},
        {.name = "step_three_front_camera_wrong_side",
         .route = "/step_three_front_camera",
         .before = twoCameras,
         .after =
             [](Scene& s) {
               // The frame holds a chip card's back while the page asks for the front. The error
               // flag and the invalid_SIDE message are set by hand, as the capture verdict would
               // set them.
               cameraShowsCard(s, C::valid_back_chip);
               auto& state = s.state<EKycStepThreeNotifier>();
               state.setIsCaptureFrontCameraError(true);
               // The text comes from CardCameraPage::messageFor, so the shot uses the same wording
               // the page uses for that verdict.
               state.setCaptureFrontCameraErrorMessage(CardCameraPage::messageFor(C::invalid_SIDE));
             }},
        {.name = "step_three_front_camera_uploading",
         .route = "/step_three_front_camera",
         .before = twoCameras,
         .after =
             [](Scene& s) {
               cameraShowsCard(s, C::valid_front_chip);
               auto& state = s.state<EKycStepThreeNotifier>();
               // With loading on and the captured front image set, the page shows as busy over the
               // picture being uploaded.
               state.setIsLoading(true);
               state.setCapturedFrontImage(cardImage(demo::CardKind::Chip, demo::CardFace::Front));
             }},
        {.name = "step_three_back_camera_refused",
         .route = "/step_three_back_camera",
         .before = [](Scene& s) { s.state<EKycStepOneNotifier>().setCameras({kCardBackCamera}); },
         .after =
             [](Scene& s) {
               // Only the back camera is listed for this state. The refusal text is set directly
               // because it is the service's answer, not a card-class verdict.
               cameraShowsCard(s, C::valid_back_CMND);
               auto& state = s.state<EKycStepThreeNotifier>();
               state.setIsCaptureBackCameraError(true);
               state.setCaptureBackCameraErrorMessage(
                   QStringLiteral("Mặt sau không khớp với mặt trước CMND/ CCCD, vui lòng chụp lại"));
             }},
        {.name = "step_three_front_camera_no_camera",
         .route = "/step_three_front_camera",
         .before = [](Scene& s) { s.state<EKycStepOneNotifier>().setCameras({}); }},
        {.name = "step_three_front_review",
         .route = "/step_three_front_camera_review",
         .before =
             [](Scene& s) {
               // Review states do all their setup in `before`, so the page finds both the answers
               // and the picture already stored when it opens.
               storeAnswers(s, kChipBack);
               s.state<EKycStepThreeNotifier>().setCapturedFrontImage(
                   cardImage(demo::CardKind::Chip, demo::CardFace::Front));
             }},
        {.name = "step_three_back_review",
         .route = "/step_three_back_camera_review",
         .before =
             [](Scene& s) {
               // The chip back answer is paired with the chip card's back picture.
               storeAnswers(s, kChipBack);
               s.state<EKycStepThreeNotifier>().setCapturedBackImage(
                   cardImage(demo::CardKind::Chip, demo::CardFace::Back));
             }},
        {.name = "step_three_back_review_old_card",
         .route = "/step_three_back_camera_review",
         .before =
             [](Scene& s) {
               // The old_back answer is paired with the Cmnd drawing, so the rows and the picture
               // describe the same card.
               storeAnswers(s, kOldBack);
               s.state<EKycStepThreeNotifier>().setCapturedBackImage(
                   cardImage(demo::CardKind::Cmnd, demo::CardFace::Back));
             }},
    });

}  // namespace
}  // namespace ekyc::screens
