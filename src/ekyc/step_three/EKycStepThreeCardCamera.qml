import QtQuick
import Ekyc

// The card capture page of step three, front (3.1) or back (3.2), on the
// shared card capture layout: white overlay, fixed Vietnamese texts, the
// state of EKycStepThreeNotifier.  The two routes' pages set the side.
CardCameraLayout {
    id: page
    property alias side: pageLogic.side

    readonly property bool front: pageLogic.side === CardCameraPage.Front
    logic: pageLogic
    captured: front ? EKycStepThreeNotifier.isCapturedFrontImage : EKycStepThreeNotifier.isCapturedBackImage
    capturedImage: front ? EKycStepThreeNotifier.capturedFrontImage : EKycStepThreeNotifier.capturedBackImage
    showsError: front ? EKycStepThreeNotifier.isCaptureFrontCameraError : EKycStepThreeNotifier.isCaptureBackCameraError
    errorMessage: front ? EKycStepThreeNotifier.captureFrontCameraErrorMessage
                        : EKycStepThreeNotifier.captureBackCameraErrorMessage
    loading: EKycStepThreeNotifier.isLoading
    capturedImageName: front ? "Ảnh mặt trước đã chụp" : "Ảnh mặt sau đã chụp"

    CardCameraPage {
        id: pageLogic
        objectName: "cardCameraLogic"
        screenSize: Qt.size(page.width, page.height)
        captureFrame: Qt.rect(16, page.windowTop, page.width - 32, page.windowHeight)
    }
}
