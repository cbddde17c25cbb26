import QtQuick
import Ekyc

// The layout of a card capture page (the wizard's and the partner's): the
// camera preview behind an overlay with a card-shaped window, the error box,
// the capture control and the camera switch.  The page gives its logic
// object (camera, texts, actions), what its state object shows, and its look.
Rectangle {
    id: page
    color: "black"

    // The page logic: controller, isCameraInitialized, mirrored, hasCamera,
    // canSwitchCamera, title, instruction, noCameraMessage, takePicture(),
    // switchCamera(), back().
    property QtObject logic
    property bool captured: false
    property var capturedImage
    property bool showsError: false
    property string errorMessage
    property bool loading: false

    // Look.
    property color overlayColor: "white"
    property color textColor: Theme.textDark
    property string titleFont: Theme.fontMedium
    property url backIcon: "../assets/images/ic_back.svg"
    property url captureIcon: "../assets/images/ic_capture.svg"
    property url switchIcon: "../assets/images/ic_switch_camera_dark.svg"
    property color errorBoxColor: "#FDECEA"
    property color errorRed: "#C62828"
    property real headerMinHeight: 200
    // Names for screen readers.
    property string backName: "Quay lại"
    property string captureName: "Chụp ảnh"
    property string uploadingName: "Đang tải ảnh lên"
    property string switchName: "Đổi camera"
    property string capturedImageName

    // Where the window is; the page hands it to its logic as the capture frame.
    readonly property real windowTop: header.height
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

    // Behind everything: the camera's picture covering the screen, black until ready.
    CameraPreview {
        objectName: "cameraPreview"
        anchors.fill: parent
        visible: page.logic.isCameraInitialized
        controller: page.logic.controller
        mirrored: page.logic.mirrored
    }

    Rectangle {
        id: header
        objectName: "headerBlock"
        width: page.width
        height: page.headerShrink >= 1 ? Math.max(page.headerMinHeight, headerColumn.implicitHeight)
                                       : headerColumn.implicitHeight
        color: page.overlayColor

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
                    color: page.textColor
                    font.family: page.titleFont
                    text: page.logic.title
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
                    source: page.backIcon
                    Accessible.ignored: true
                    EKycTapArea {
                        objectName: "backArea"
                        name: page.backName
                        onActivated: page.logic.back()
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
                color: page.textColor
                font.family: page.titleFont
                text: page.logic.instruction
            }
            Item { width: 1; height: 12 }
        }
    }

    // The row of the window: white strips left and right.
    Rectangle {
        x: 0; y: header.height; width: 16; height: page.windowHeight
        color: page.overlayColor
    }
    Rectangle {
        x: page.width - 16; y: header.height; width: 16; height: page.windowHeight
        color: page.overlayColor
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
            visible: !page.captured && page.logic.hasCamera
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
            Accessible.name: page.capturedImageName
        }
        // Without a camera the window says so; the back arrow and the button below lead back.
        Rectangle {
            objectName: "noCamera"
            anchors.fill: parent
            visible: !page.logic.hasCamera
            color: "#F5F5F5"
            Column {
                anchors.centerIn: parent
                width: parent.width - 32
                spacing: 12
                EKycMediumText {
                    objectName: "noCameraText"
                    width: parent.width
                    alignment: Text.AlignHCenter
                    text: page.logic.noCameraMessage
                }
                EKycButtonActionNoBg {
                    objectName: "noCameraBack"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(parent.width, 200)
                    title: page.backName
                    onActionPressed: page.logic.back()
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
        color: page.overlayColor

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
                        color: page.errorBoxColor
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
                    visible: page.logic.hasCamera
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
                            visible: !page.loading
                            source: page.captureIcon
                            sourceSize: Qt.size(160, 160)
                            Accessible.ignored: true
                        }
                        EKycSpinner {
                            objectName: "captureSpinner"
                            anchors.centerIn: parent
                            visible: page.loading
                            size: 44
                            color: Theme.primary
                        }
                        EKycTapArea {
                            name: page.captureName
                            description: page.loading ? page.uploadingName : ""
                            onActivated: page.logic.takePicture()
                        }
                    }
                    // The switch icon, in the area right of the control.
                    Item {
                        x: parent.width / 2 + 40
                        width: parent.width / 2 - 40
                        height: 80
                        visible: page.logic.canSwitchCamera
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
                                source: page.switchIcon
                                Accessible.ignored: true
                            }
                            EKycTapArea {
                                name: page.switchName
                                onActivated: page.logic.switchCamera()
                            }
                        }
                    }
                }
            }
        }
    }
}
