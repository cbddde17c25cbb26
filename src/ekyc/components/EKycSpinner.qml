import QtQuick
import Ekyc

// Small circular progress indicator: a ring of dots turning.
Item {
    id: root
    property color color: "white"
    property real size: 22
    implicitWidth: size
    implicitHeight: size

    Item {
        id: ring
        anchors.fill: parent
        Repeater {
            model: 8
            Rectangle {
                required property int index
                width: root.size * 0.2
                height: width
                radius: width / 2
                color: root.color
                opacity: 0.25 + 0.75 * index / 7
                x: root.size / 2 - width / 2 + (root.size / 2 - width / 2) * Math.cos(index * Math.PI / 4)
                y: root.size / 2 - height / 2 + (root.size / 2 - height / 2) * Math.sin(index * Math.PI / 4)
            }
        }
        RotationAnimator on rotation {
            from: 0; to: 360; duration: 1000
            loops: Animation.Infinite
            running: root.visible
        }
    }
}
