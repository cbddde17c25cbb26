import QtQuick
import Ekyc

// A selector of the pickers: a light grey box with the current text and a
// down arrow; a tap asks for the list.
Rectangle {
    id: root
    property string text
    // Spoken before the text ("Tỉnh/ Thành phố").
    property string label
    signal tapped()

    implicitHeight: Math.max(Theme.fieldHeight, shown.implicitHeight + 16)
    implicitWidth: 160
    radius: 4
    color: Theme.fieldFill

    Accessible.role: Accessible.ComboBox
    Accessible.name: root.label + ": " + root.text
    Accessible.onPressAction: root.tapped()

    Text {
        id: shown
        objectName: "selectorText"
        textFormat: Text.PlainText
        anchors.left: parent.left
        anchors.right: arrow.left
        anchors.leftMargin: 12
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        color: Theme.textDark
        font.family: Theme.fontMedium
        font.weight: Font.Medium
        font.pixelSize: Theme.sp(14)
        wrapMode: Text.Wrap
    }
    Image {
        id: arrow
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 14; height: 14
        sourceSize: Qt.size(14, 14)
        source: "../../assets/images/ic_arrow_down.svg"
        Accessible.ignored: true
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.tapped()
    }
}
