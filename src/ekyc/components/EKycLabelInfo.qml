import QtQuick
import Ekyc

// Label in grey over its value, both left-aligned.
Column {
    id: root
    property string label
    property string value
    property color valueColor: Theme.textDark
    spacing: 4
    Text {
        textFormat: Text.PlainText
        objectName: "label"
        width: root.width > 0 ? root.width : implicitWidth
        text: root.label
        color: Theme.greyDark
        font.family: Theme.fontMedium
        font.weight: Font.Medium
        font.pixelSize: Theme.sp(13)
        wrapMode: Text.Wrap
    }
    Text {
        textFormat: Text.PlainText
        objectName: "value"
        width: root.width > 0 ? root.width : implicitWidth
        text: root.value
        color: root.valueColor
        font.family: Theme.fontMedium
        font.weight: Font.Medium
        font.pixelSize: Theme.sp(15)
        wrapMode: Text.Wrap
    }
}
