import QtQuick
import QtQuick.Shapes
import Ekyc

// A check mark drawn in a colour (the theme colour by default), so it follows
// the host's configured colour.
Item {
    id: root
    property color color: Theme.primary
    property real strokeWidth: 2
    implicitWidth: 18
    implicitHeight: 18

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: root.color
            strokeWidth: root.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            startX: root.width * 0.18; startY: root.height * 0.52
            PathLine { x: root.width * 0.42; y: root.height * 0.76 }
            PathLine { x: root.width * 0.84; y: root.height * 0.28 }
        }
    }
}
