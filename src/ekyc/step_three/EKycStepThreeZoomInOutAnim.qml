import QtQuick
import Ekyc

// Corner marks that pulse around the face (0.7 to 1.0 and back, 700 ms each
// way, fast out and slow in), drawn 27 % of the screen height from the top.
Item {
    id: root
    property bool active: true
    property real screenHeight: parent ? parent.height : 640

    anchors.fill: parent
    visible: root.active

    Image {
        id: marks
        objectName: "zoomMarks"
        x: (root.width - width) / 2
        y: root.screenHeight * 0.27
        width: Math.min(240, root.width * 0.62)
        height: width * 300 / 240
        sourceSize: Qt.size(240, 300)
        source: "../assets/images/zoom_in_zoom_out.svg"
        Accessible.ignored: true

        SequentialAnimation on scale {
            running: root.active && EkycApp.animations
            loops: Animation.Infinite
            NumberAnimation { from: 0.7; to: 1.0; duration: 700; easing.type: Easing.OutCubic }
            NumberAnimation { from: 1.0; to: 0.7; duration: 700; easing.type: Easing.InCubic }
        }
    }
}
