import QtQuick
import Ekyc

// Step 3.3: the face video.  Layers from the back: the camera preview; the
// countdown, the face frame and the pulsing marks; the camera switch; the
// close button with the recording badge and the guidance box.
Rectangle {
    id: page
    objectName: "livenessPage"
    color: "black"

    readonly property int captureState: EKycStepThreeLivenessNotifier.captureButtonState
    readonly property bool recordingState: page.captureState === 2

    LivenessRecording {
        id: recording
        objectName: "livenessRecording"
    }
    Component.onCompleted: recording.start(page.width, page.height)

    CameraPreview {
        objectName: "preview"
        anchors.fill: parent
        controller: recording.camera.controller
        mirrored: recording.camera.frontCamera
        visible: recording.camera.isCameraInitialized
        Accessible.role: Accessible.Graphic
        Accessible.name: "Hình ảnh từ camera"
    }

    Item {
        anchors.fill: parent

        Image {
            objectName: "faceFrame"
            anchors.centerIn: parent
            width: page.width
            height: width * 440 / 360
            sourceSize: Qt.size(360, 440)
            source: "../assets/images/liveness_face_bg.svg"
            Accessible.ignored: true
        }
        EKycStepThreeZoomInOutAnim {
            objectName: "zoomAnimation"
            screenHeight: page.height
            active: page.captureState !== 2 && page.captureState !== 4
        }
        Text {
            objectName: "countDown"
            textFormat: Text.PlainText
            anchors.centerIn: parent
            visible: page.captureState === 5
            text: recording.countDown
            color: "white"
            style: Text.Outline
            styleColor: "#66000000"
            font.family: Theme.fontSemiBold
            font.weight: Font.Bold
            font.pixelSize: Theme.sp(80)
            Accessible.role: Accessible.StaticText
            Accessible.name: "Bắt đầu quay sau " + recording.countDown + " giây"
        }
    }

    Rectangle {
        id: switchButton
        objectName: "switchCameraButton"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 32
        width: 77
        height: 77
        radius: width / 2
        color: "#99757575"
        visible: page.captureState !== 2 && page.captureState !== 4 && recording.camera.cameraCount > 1
        Image {
            anchors.centerIn: parent
            width: 36
            height: 36
            sourceSize: Qt.size(36, 36)
            source: "../assets/images/ic_switch_camera.svg"
            Accessible.ignored: true
        }
        EKycTapArea {
            objectName: "switchCameraTap"
            name: "Đổi camera"
            onActivated: recording.switchCamera()
        }
    }

    Column {
        id: top
        x: Math.max(0, (page.width - 296) / 2 - 32)
        y: 68
        width: Math.min(328, page.width - x)

        Item {
            width: parent.width
            height: 38
            Item {
                id: closeButton
                objectName: "closeButton"
                width: 60
                height: 60
                anchors.verticalCenter: parent.verticalCenter
                visible: page.captureState !== 2
                Image {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    sourceSize: Qt.size(24, 24)
                    source: "../assets/images/ic_x.svg"
                    Accessible.ignored: true
                }
                EKycTapArea {
                    objectName: "closeTap"
                    name: "Đóng"
                    onActivated: recording.close()
                }
            }
            EKycStepThreeRecordingButton {
                objectName: "recordingBadge"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                recording: page.recordingState
                seconds: "" + recording.recordSecondsLeft
            }
        }
        Item { width: 1; height: 29 + 32 }
        Rectangle {
            objectName: "messageBox"
            width: Math.min(294, page.width - 16)
            x: (page.width - width) / 2 - top.x
            height: Math.max(72, message.implicitHeight + 16)
            radius: 8
            color: "white"
            Text {
                id: message
                objectName: "livenessMessage"
                textFormat: Text.PlainText
                anchors.fill: parent
                anchors.margins: 8
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.Wrap
                text: EKycStepThreeLivenessNotifier.livenessMessage
                color: Theme.textDark
                font.family: Theme.fontMedium
                font.weight: Font.Medium
                font.pixelSize: Theme.sp(18)
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
