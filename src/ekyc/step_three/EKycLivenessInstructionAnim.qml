import QtQuick
import Ekyc

// The face video's instruction animation: a face in the oval frame that looks
// to the centre, turns left, turns right and holds still, repeating.
Item {
    id: root
    implicitHeight: width * 0.8
    height: implicitHeight
    Accessible.role: Accessible.Animation
    Accessible.name: "Hướng dẫn: nhìn thẳng camera, quay sang trái, quay sang phải rồi giữ nguyên khuôn mặt"

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: "#2C3E50"
    }
    Image {
        id: face
        anchors.centerIn: parent
        height: root.height * 0.78
        width: height * 0.8
        sourceSize: Qt.size(160, 200)
        source: "../assets/images/liveness_instruction_face.svg"
        Accessible.ignored: true
        transform: Scale {
            id: turn
            origin.x: face.width / 2
            xScale: 1
        }
        SequentialAnimation {
            running: EkycApp.animations
            loops: Animation.Infinite
            PauseAnimation { duration: 600 }
            ParallelAnimation {
                NumberAnimation { target: face; property: "anchors.horizontalCenterOffset"; to: -root.width * 0.06; duration: 500 }
                NumberAnimation { target: turn; property: "xScale"; to: 0.82; duration: 500 }
            }
            PauseAnimation { duration: 400 }
            ParallelAnimation {
                NumberAnimation { target: face; property: "anchors.horizontalCenterOffset"; to: root.width * 0.06; duration: 800 }
            }
            PauseAnimation { duration: 400 }
            ParallelAnimation {
                NumberAnimation { target: face; property: "anchors.horizontalCenterOffset"; to: 0; duration: 500 }
                NumberAnimation { target: turn; property: "xScale"; to: 1; duration: 500 }
            }
        }
    }
    Image {
        anchors.centerIn: parent
        height: root.height * 0.95
        width: height * 240 / 300
        sourceSize: Qt.size(240, 300)
        source: "../assets/images/zoom_in_zoom_out.svg"
        opacity: 0.9
        Accessible.ignored: true
    }
}
