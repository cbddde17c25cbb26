import QtQuick
import Ekyc

// One choice button: white with a theme-coloured outline, a check mark and a
// theme-coloured name when selected; otherwise a light grey outline, an empty
// space where the mark goes and a dark grey name.
Rectangle {
    id: root
    property string name
    property bool selected: false
    signal tapped()

    implicitWidth: row.implicitWidth + 24
    implicitHeight: Math.max(44, label.implicitHeight + 16)
    radius: Theme.radius
    color: root.selected ? "white" : "transparent"
    border.width: 1
    border.color: root.selected ? Theme.primary : Theme.grey

    Accessible.role: Accessible.RadioButton
    Accessible.name: root.name.trim()
    Accessible.checkable: true
    Accessible.checked: root.selected
    Accessible.onPressAction: root.tapped()

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        Item {
            width: 18; height: 18
            anchors.verticalCenter: parent.verticalCenter
            EKycCheckMark {
                objectName: "checkMark"
                anchors.fill: parent
                visible: root.selected
            }
        }
        Text {
            id: label
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: root.name
            color: root.selected ? Theme.primaryText : Theme.textDark
            font.family: Theme.fontMedium
            font.weight: Font.Medium
            font.pixelSize: Theme.sp(14)
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.tapped()
    }
}
