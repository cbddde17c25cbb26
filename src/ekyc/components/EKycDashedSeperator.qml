import QtQuick
import Ekyc

// Dashed line: width/10 dashes (rounded down) of 5 points, the first at the
// left edge and the last at the right edge, equal gaps between.
Item {
    id: root
    property real dashHeight: 1
    property color dashColor: Theme.grey
    readonly property int dashCount: Math.max(0, Math.floor(width / 10))

    width: parent ? parent.width : 0
    height: dashHeight

    Repeater {
        model: root.dashCount
        Rectangle {
            required property int index
            objectName: "dash"
            width: 5
            height: root.dashHeight
            color: root.dashColor
            x: root.dashCount > 1 ? index * (root.width - 5) / (root.dashCount - 1) : 0
        }
    }
}
