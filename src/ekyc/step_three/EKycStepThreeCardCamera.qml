import QtQuick
import Ekyc

// The card capture page of step three, front (3.1) or back (3.2): the camera
// preview behind a white overlay with a card-shaped window, the error box, the
// capture control and the camera switch.  The two routes' pages set the side.
Rectangle {
    id: page
    property alias side: logic.side
    color: "black"

    readonly property bool front: logic.side === CardCameraPage.Front
    readonly property bool captured: front ? EKycStepThreeNotifier.isCapturedFrontImage
                                           : EKycStepThreeNotifier.isCapturedBackImage
    readonly property var capturedImage: front ? EKycStepThreeNotifier.capturedFrontImage
                                               : EKycStepThreeNotifier.capturedBackImage
    readonly property bool showsError: front ? EKycStepThreeNotifier.isCaptureFrontCameraError
                                             : EKycStepThreeNotifier.isCaptureBackCameraError
    readonly property string errorMessage: front ? EKycStepThreeNotifier.captureFrontCameraErrorMessage
                                                 : EKycStepThreeNotifier.captureBackCameraErrorMessage
    readonly property real windowHeight: 228
    // Short screens: the blank rows above and below the instruction give way
    // (47 each on a tall screen, down to 20 and 12) so that the window, the
    // error box and the capture control stay on the screen.  They depend on
    // nothing the error box changes, so the window never moves when an error
    // shows.
    readonly property real controlRowHeight: 96
    readonly property real minLowerGap: 8
    readonly property real errorReserve: 56  // an error box of two lines
    readonly property real headerSpace: page.height - titleRow.height - instructionText.implicitHeight - 12
                                        - page.windowHeight - 16 - page.errorReserve - page.minLowerGap
                                        - page.controlRowHeight
    readonly property real headerShrink: Math.max(0, Math.min(1, (page.headerSpace - 32) / 62))
    readonly property real topGap: 20 + 27 * page.headerShrink
    readonly property real titleGap: 12 + 35 * page.headerShrink
    readonly property color errorRed: "#C62828"

    CardCameraPage {
        id: logic
        objectName: "cardCameraLogic"
        screenSize: Qt.size(page.width, page.height)
        captureFrame: Qt.rect(16, header.height, page.width - 32, page.windowHeight)
    }

    // Behind everything: the camera's picture covering the screen, black until ready.
    CameraPreview {
        objectName: "cameraPreview"
        anchors.fill: parent
        visible: logic.isCameraInitialized
        controller: logic.controller
        mirrored: logic.mirrored
    }

    Rectangle {
        id: header
        objectName: "headerBlock"
        width: page.width
        height: page.headerShrink >= 1 ? Math.max(200, headerColumn.implicitHeight) : headerColumn.implicitHeight
        color: "white"

        Column {
            id: headerColumn
            width: parent.width
            Item { width: 1; height: page.topGap }
            Item {
                id: titleRow
                width: parent.width
                height: Math.max(44, title.implicitHeight)
                EKycMediumText {
                    id: title
                    objectName: "pageTitle"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.leftMargin: 56
                    anchors.rightMargin: 56
                    anchors.verticalCenter: parent.verticalCenter
                    alignment: Text.AlignHCenter
                    fontSize: 16
                    text: logic.title
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Image {
                    objectName: "backArrow"
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 24
                    sourceSize: Qt.size(48, 48)
                    source: "../assets/images/ic_back.svg"
                    Accessible.ignored: true
                    EKycTapArea {
                        objectName: "backArea"
                        name: "Quay lại"
                        onActivated: logic.back()
                    }
                }
            }
            Item { width: 1; height: page.titleGap }
            EKycMediumText {
                id: instructionText
                objectName: "instruction"
                x: 16
                width: parent.width - 32
                alignment: Text.AlignHCenter
                fontSize: 14
                text: logic.instruction
            }
            Item { width: 1; height: 12 }
        }
    }

    // The row of the window: white strips left and right.
    Rectangle {
        x: 0; y: header.height; width: 16; height: page.windowHeight
        color: "white"
    }
    Rectangle {
        x: page.width - 16; y: header.height; width: 16; height: page.windowHeight
        color: "white"
    }
    Item {
        id: window
        objectName: "captureWindow"
        x: 16
        y: header.height
        width: page.width - 32
        height: page.windowHeight

        Image {
            objectName: "frameGuide"
            anchors.fill: parent
            visible: !page.captured && logic.hasCamera
            source: "../assets/images/camera_temp.svg"
            sourceSize: Qt.size(width, height)
            fillMode: Image.Stretch
            Accessible.ignored: true
        }
        StillImage {
            objectName: "capturedImage"
            anchors.fill: parent
            visible: page.captured
            image: page.capturedImage
            stretch: true
            Accessible.role: Accessible.Graphic
            Accessible.name: page.front ? "Ảnh mặt trước đã chụp" : "Ảnh mặt sau đã chụp"
        }
        // Without a camera the window says so; the back arrow and the button below lead back.
        Rectangle {
            objectName: "noCamera"
            anchors.fill: parent
            visible: !logic.hasCamera
            color: "#F5F5F5"
            Column {
                anchors.centerIn: parent
                width: parent.width - 32
                spacing: 12
                EKycMediumText {
                    objectName: "noCameraText"
                    width: parent.width
                    alignment: Text.AlignHCenter
                    text: logic.noCameraMessage
                }
                EKycButtonActionNoBg {
                    objectName: "noCameraBack"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(parent.width, 200)
                    title: "Quay lại"
                    onActionPressed: logic.back()
                }
            }
        }
    }

    // Below the window: the error box, the capture control and the switch.
    // It scrolls when even the shortened rows leave too little room (large
    // text on a small phone).
    Rectangle {
        objectName: "lowerBlock"
        y: header.height + page.windowHeight
        width: page.width
        height: Math.max(0, page.height - y)
        color: "white"

        Flickable {
            anchors.fill: parent
            contentWidth: width
            contentHeight: lower.implicitHeight
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Column {
                id: lower
                width: parent.width
                Item { width: 1; height: 16 }
                Item {
                    id: errorRow
                    width: parent.width
                    height: page.showsError ? errorBox.height : 34
                    Rectangle {
                        id: errorBox
                        objectName: "errorBox"
                        visible: page.showsError
                        x: 16
                        width: parent.width - 32
                        height: errorText.implicitHeight + 16
                        radius: 8
                        color: "#FDECEA"
                        EKycMediumText {
                            id: errorText
                            objectName: "errorText"
                            anchors.centerIn: parent
                            width: parent.width - 16
                            alignment: Text.AlignHCenter
                            fontSize: 14
                            color: page.errorRed
                            text: page.errorMessage
                            Accessible.role: Accessible.AlertMessage
                            Accessible.name: text
                        }
                    }
                }
                Item {
                    width: 1
                    height: Math.max(page.minLowerGap, Math.min(80, page.height - header.height - page.windowHeight - 16
                                                                     - errorRow.height - page.controlRowHeight))
                }
                Item {
                    width: parent.width
                    height: page.controlRowHeight
                    visible: logic.hasCamera
                    // The capture control, centred on the screen.
                    Item {
                        id: captureControl
                        objectName: "captureButton"
                        x: (parent.width - width) / 2
                        width: 80
                        height: 80
                        Image {
                            objectName: "captureIcon"
                            anchors.fill: parent
                            visible: !EKycStepThreeNotifier.isLoading
                            source: "../assets/images/ic_capture.svg"
                            sourceSize: Qt.size(160, 160)
                            Accessible.ignored: true
                        }
                        EKycSpinner {
                            objectName: "captureSpinner"
                            anchors.centerIn: parent
                            visible: EKycStepThreeNotifier.isLoading
                            size: 44
                            color: Theme.primary
                        }
                        EKycTapArea {
                            name: "Chụp ảnh"
                            description: EKycStepThreeNotifier.isLoading ? "Đang tải ảnh lên" : ""
                            onActivated: logic.takePicture()
                        }
                    }
                    // The switch icon, in the area right of the control.
                    Item {
                        x: parent.width / 2 + 40
                        width: parent.width / 2 - 40
                        height: 80
                        visible: logic.canSwitchCamera
                        Item {
                            objectName: "switchCameraButton"
                            anchors.centerIn: parent
                            width: 44
                            height: 44
                            Image {
                                anchors.centerIn: parent
                                width: 24
                                height: 24
                                sourceSize: Qt.size(48, 48)
                                source: "../assets/images/ic_switch_camera_dark.svg"
                                Accessible.ignored: true
                            }
                            EKycTapArea {
                                name: "Đổi camera"
                                onActivated: logic.switchCamera()
                            }
                        }
                    }
                }
            }
        }
    }
}
