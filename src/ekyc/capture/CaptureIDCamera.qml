import QtQuick
import Ekyc

// A partner ID-card capture page, front or back, on the shared card capture
// layout: black overlay at 80 %, white texts in the configured language, the
// partner icons and the pink error box.  CaptureFrontID and CaptureBackID set
// the side and their state object.
CardCameraLayout {
    id: page
    property alias side: pageLogic.side
    // CaptureFrontIDNotifier or CaptureBackIDNotifier.
    property QtObject notifier

    logic: pageLogic
    captured: notifier ? notifier.isCapturedImage : false
    capturedImage: notifier ? notifier.capturedImage : undefined
    showsError: notifier ? notifier.isCameraError : false
    errorMessage: notifier ? notifier.cameraErrorMessage : ""
    loading: notifier ? notifier.isLoading : false

    overlayColor: Qt.rgba(0, 0, 0, 0.8)
    textColor: "white"
    titleFont: pageLogic.titleFont
    backIcon: "../assets/images/ic_back_capture.svg"
    captureIcon: "../assets/images/ic_capture_green.svg"
    switchIcon: "../assets/images/ic_switch_camera_white.svg"
    errorBoxColor: "#FCE4EC"
    errorRed: "#AD1457"
    headerMinHeight: 210
    backName: pageLogic.backName
    captureName: pageLogic.captureName
    uploadingName: pageLogic.uploadingName
    switchName: pageLogic.switchName
    capturedImageName: pageLogic.capturedImageName

    CaptureIDPage {
        id: pageLogic
        objectName: "captureIdLogic"
        screenSize: Qt.size(page.width, page.height)
        captureFrame: Qt.rect(16, page.windowTop, page.width - 32, page.windowHeight)
    }
}
