import QtQuick
import Ekyc

// Outlined button on a translucent white background; every press calls it.
Rectangle {
    id: root
    property string title
    property bool isEnabled: true   // given by every screen, not used
    signal actionPressed()

    implicitHeight: Math.max(Theme.fieldHeight, label.implicitHeight + 16)
    implicitWidth: 160
    radius: Theme.radius
    color: Qt.rgba(1, 1, 1, 0.6)
    border.color: Theme.grey
    border.width: 1

    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: "black"
        opacity: mouse.pressed ? 0.08 : 0
    }
    Text {
        id: label
        textFormat: Text.PlainText
        objectName: "label"
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        text: root.title
        color: Theme.greyDark
        font.family: Theme.fontSemiBold
        font.weight: Font.DemiBold
        font.pixelSize: Theme.sp(16)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }
    EKycTapArea {
        id: mouse
        objectName: "tapArea"
        name: root.title
        onActivated: root.actionPressed()
    }
}
