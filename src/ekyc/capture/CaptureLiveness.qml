import QtQuick
import Ekyc

// The partner face capture.  Layers from the back: the camera preview; the
// face frame, centred; at the bottom the recording time, the capture control and the
// camera switch; at the top the close button and the guidance panel.
Rectangle {
    id: page
    objectName: "captureLivenessPage"
    color: "black"

    readonly property int captureState: CaptureLivenessNotifier.captureButtonState
    readonly property bool en: recording.english

    CaptureLivenessRecording {
        id: recording
        objectName: "captureLivenessRecording"
    }
    Component.onCompleted: recording.start(page.width, page.height)

    CameraPreview {
        objectName: "preview"
        anchors.fill: parent
        controller: recording.camera.controller
        mirrored: recording.camera.frontCamera
        visible: recording.camera.isCameraInitialized
        Accessible.role: Accessible.Graphic
        Accessible.name: page.en ? "Camera view" : "Hình ảnh từ camera"
    }

    Image {
        objectName: "faceFrame"
        // Centred like the engine's capture frame (173 points off the top and the bottom).
        anchors.centerIn: parent
        width: page.width
        height: width * 440 / 360
        sourceSize: Qt.size(360, 440)
        source: "../assets/images/liveness_face_bg.svg"
        Accessible.ignored: true
    }

    // Bottom: the recording time, then the capture control and the switch.
    Column {
        objectName: "controls"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 32
        width: page.width
        spacing: 16

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: timeText.implicitWidth + 16
            height: timeText.implicitHeight + 4
            radius: height / 2
            color: "#99000000"
            EKycMediumText {
                id: timeText
                objectName: "recordTime"
                anchors.centerIn: parent
                text: "00:0" + recording.recordSecondsLeft
                color: "white"
                fontSize: 14
                Accessible.role: Accessible.StaticText
                Accessible.name: (page.en ? "Recording time left: " : "Thời gian quay còn lại: ") + text
            }
        }

        Item {
            width: parent.width
            height: 80 + 16
            // The control centred in what the 32 of space and the switch area leave.
            Item {
                id: captureControl
                objectName: "captureButton"
                x: 32 + (parent.width - 32 - switchArea.width - width) / 2
                width: 80
                height: 80
                Image {
                    objectName: "captureIcon"
                    anchors.fill: parent
                    visible: page.captureState !== 4
                    source: page.captureState === 1 ? "../assets/images/ic_capture.svg"
                                                    : "../assets/images/ic_capture_disabled.svg"
                    sourceSize: Qt.size(160, 160)
                    Accessible.ignored: true
                }
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: "#99000000"
                    visible: page.captureState === 4
                    EKycSpinner {
                        objectName: "captureSpinner"
                        anchors.centerIn: parent
                        size: 44
                        color: "white"
                    }
                }
                EKycTapArea {
                    objectName: "captureTap"
                    enabled: page.captureState === 1
                    name: page.en ? "Record video" : "Quay video"
                    description: page.captureState === 4 ? (page.en ? "Processing video" : "Đang xử lý video")
                                                         : ""
                    onActivated: recording.capture()
                }
            }
            Item {
                id: switchArea
                x: parent.width - width
                width: Math.max(44, parent.width * 0.5 - 40)
                height: 80
                Item {
                    objectName: "switchCameraButton"
                    anchors.centerIn: parent
                    width: 44
                    height: 44
                    // A dark disc keeps the white icon visible on any picture.
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: "#99000000"
                    }
                    Image {
                        anchors.centerIn: parent
                        width: 24
                        height: 24
                        sourceSize: Qt.size(48, 48)
                        source: "../assets/images/ic_switch_camera.svg"
                        Accessible.ignored: true
                    }
                    EKycTapArea {
                        objectName: "switchCameraTap"
                        name: page.en ? "Switch camera" : "Đổi camera"
                        onActivated: recording.switchCamera()
                    }
                }
            }
        }
    }

    // Top: the close button, then the guidance panel.
    Column {
        id: top
        x: Math.max(8, (page.width - 296) / 2)
        y: 68
        width: Math.min(296, page.width - 2 * x)
        spacing: 4

        Item {
            id: closeButton
            objectName: "closeButton"
            width: 60
            height: 60
            x: Math.max(-18, -top.x)  // the 24-point cross lines up with the panel's edge, on screen
            Rectangle {
                anchors.centerIn: parent
                width: 40
                height: 40
                radius: width / 2
                color: "#99000000"
            }
            Image {
                anchors.centerIn: parent
                width: 24
                height: 24
                sourceSize: Qt.size(48, 48)
                source: "../assets/images/ic_x.svg"
                Accessible.ignored: true
            }
            EKycTapArea {
                objectName: "closeTap"
                name: page.en ? "Close" : "Đóng"
                onActivated: recording.close()
            }
        }

        Item {
            objectName: "messagePanel"
            width: parent.width
            height: Math.max(105, messageRow.height + 15)
            Image {
                anchors.fill: parent
                source: "../assets/images/bg_liveness_msg.svg"
                sourceSize: Qt.size(296 * 2, 105 * 2)
                Accessible.ignored: true
            }
            Row {
                id: messageRow
                width: parent.width
                height: Math.max(90, message.implicitHeight + 16)
                spacing: 8
                leftPadding: 8
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 78
                    height: 78
                    sourceSize: Qt.size(156, 156)
                    source: "../assets/images/ic_liveness_avatar_1.svg"
                    Accessible.ignored: true
                }
                Text {
                    id: message
                    objectName: "livenessMessage"
                    anchors.verticalCenter: parent.verticalCenter
                    width: messageRow.width - 8 - 78 - 8 - 12
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    text: CaptureLivenessNotifier.livenessMessage
                    color: Theme.textDark
                    font.family: Theme.fontMedium
                    font.weight: Font.Medium
                    font.pixelSize: Theme.sp(14)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
}
