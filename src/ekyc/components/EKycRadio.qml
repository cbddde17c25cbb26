import QtQuick
import Ekyc

// A radio choice; a tap anywhere on the row reports it, the screen decides.
Item {
    id: root
    property bool selected: false
    property string label
    signal tapped()

    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(24, row.implicitHeight)

    Row {
        id: row
        spacing: 8
        anchors.verticalCenter: parent.verticalCenter
        Image {
            objectName: "radioImage"
            width: 22; height: 22
            sourceSize: Qt.size(22, 22)
            anchors.verticalCenter: parent.verticalCenter
            source: root.selected ? "../assets/images/ic_radio_active.svg" : "../assets/images/ic_radio.svg"
        }
        EKycMediumText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            wrapMode: Text.NoWrap
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.tapped()
    }
}
