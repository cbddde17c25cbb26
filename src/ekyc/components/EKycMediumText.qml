import QtQuick
import Ekyc

// The standard text of the wizard: dark grey, medium face.
Text {
    id: root
    textFormat: Text.PlainText
    property real fontSize: 14
    property int fontWeight: 400
    property bool italic: false
    property int alignment: Text.AlignLeft

    color: Theme.textDark
    font.family: Theme.fontMedium
    font.pixelSize: Theme.sp(root.fontSize)
    font.weight: Theme.mediumWeight(root.fontWeight)
    font.italic: root.italic
    horizontalAlignment: root.alignment
    wrapMode: Text.Wrap
}
