import QtQuick
import Ekyc

// Outlined button in the theme colour on a white, slightly translucent
// background: "Chi tiết" by default.
Rectangle {
    id: root
    property string title: "Chi tiết"
    property bool isEnabled: true
    signal pressed()

    implicitWidth: label.implicitWidth + 24
    implicitHeight: Math.max(Theme.touchMin, label.implicitHeight + 16)
    radius: 8
    color: Qt.rgba(1, 1, 1, 0.8)
    border.width: 1
    border.color: Theme.primary

    Text {
        id: label
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: root.title
        color: Theme.primaryText
        font.family: Theme.fontMedium
        font.weight: Font.Medium
        font.pixelSize: Theme.sp(14)
    }
    EKycTapArea {
        name: root.title
        enabled: root.isEnabled
        onActivated: root.pressed()
    }
}
