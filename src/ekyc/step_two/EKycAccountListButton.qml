import QtQuick
import Ekyc

// "Chọn" of one row; taps are reported only while enabled.
Rectangle {
    id: root
    property bool isEnabled: true
    property string accountNumber
    signal chosen()

    implicitWidth: Math.max(56, label.implicitWidth + 20)
    implicitHeight: Math.max(44, label.implicitHeight + 16)
    width: implicitWidth
    height: implicitHeight
    radius: Theme.radius
    color: root.isEnabled ? Theme.primary : Theme.disabledFill
    Accessible.role: Accessible.Button
    Accessible.name: "Chọn số " + root.accountNumber
    Accessible.onPressAction: if (root.isEnabled) root.chosen()

    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: "Chọn"
        color: "white"
        font.family: Theme.fontSemiBold
        font.weight: Font.DemiBold
        font.pixelSize: Theme.sp(14)
    }
    MouseArea {
        anchors.fill: parent
        onClicked: if (root.isEnabled) root.chosen()
    }
}
