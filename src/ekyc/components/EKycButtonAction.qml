import QtQuick
import Ekyc

// Filled action button.  It always shows the press, but calls its action only
// when enabled and not loading.
Rectangle {
    id: root
    property string title
    property bool isEnabled: true
    property bool isLoading: false
    signal actionPressed()

    implicitHeight: Theme.fieldHeight
    implicitWidth: 160
    radius: Theme.radius
    color: root.isEnabled ? Theme.primary : Theme.disabledFill

    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: "black"
        opacity: mouse.pressed ? 0.12 : 0
    }
    EKycSpinner {
        objectName: "spinner"
        anchors.centerIn: parent
        visible: root.isLoading
    }
    Text {
        textFormat: Text.PlainText
        objectName: "label"
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        visible: !root.isLoading
        text: root.title
        color: "white"
        font.family: Theme.fontSemiBold
        font.weight: Font.DemiBold
        font.pixelSize: 16
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        onClicked: {
            if (root.isEnabled && !root.isLoading)
                root.actionPressed()
        }
    }
}
