import QtQuick
import Ekyc

// Section title of step four with an icon: the icon in a 16-point column,
// an 8-point gap, the title (weight 400) and an optional note after it.
Item {
    id: root
    property string title
    property string note
    property url icon
    property real iconWidth: 16
    property real iconHeight: 16

    implicitHeight: Math.max(16, label.implicitHeight)
    height: implicitHeight
    Accessible.role: Accessible.Heading
    Accessible.name: (root.title + root.note).trim()

    Item {
        id: iconBox
        width: 16
        height: label.lineHeightPx
        Image {
            anchors.centerIn: parent
            width: root.iconWidth
            height: root.iconHeight
            sourceSize: Qt.size(root.iconWidth * 2, root.iconHeight * 2)
            source: root.icon
            Accessible.ignored: true
        }
    }
    Text {
        id: label
        objectName: "title"
        readonly property real lineHeightPx: Math.max(16, fontMetrics.height)
        x: 24
        width: root.width - x
        textFormat: Text.StyledText
        wrapMode: Text.Wrap
        // The note follows the title on the same line, in the secondary colour.
        text: root.escaped(root.title) + (root.note.length > 0
              ? "<font color=\"" + Theme.greyDark + "\">" + root.escaped(root.note) + "</font>" : "")
        color: Theme.textDark
        font.family: Theme.fontMedium
        font.weight: Font.Normal
        font.pixelSize: Theme.sp(14)
        Accessible.ignored: true
        FontMetrics { id: fontMetrics; font: label.font }
    }
    function escaped(s) {
        return s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }
}
