import QtQuick
import Ekyc

// A radio choice; a tap anywhere on the row reports it, the screen decides.
// The row is at least 44 points high; a long label wraps within the width the
// screen gives.
Item {
    id: root
    property bool selected: false
    property string label
    signal tapped()

    implicitWidth: image.width + row.spacing + labelText.implicitWidth
    implicitHeight: Math.max(Theme.touchMin, labelText.implicitHeight + 8)

    Row {
        id: row
        spacing: 8
        anchors.verticalCenter: parent.verticalCenter
        Image {
            id: image
            objectName: "radioImage"
            width: 22; height: 22
            sourceSize: Qt.size(22, 22)
            anchors.verticalCenter: parent.verticalCenter
            source: root.selected ? "../assets/images/ic_radio_active.svg" : "../assets/images/ic_radio.svg"
            Accessible.ignored: true
        }
        EKycMediumText {
            id: labelText
            width: Math.max(0, root.width - image.width - row.spacing)
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
        }
    }
    EKycTapArea {
        objectName: "tapArea"
        role: Accessible.RadioButton
        name: root.label
        checked: root.selected
        onActivated: root.tapped()
    }
}
