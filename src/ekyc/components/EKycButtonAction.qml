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

    implicitHeight: Math.max(Theme.fieldHeight, label.implicitHeight + 16)
    implicitWidth: 160
    radius: Theme.radius
    color: root.isEnabled ? Theme.primaryText : Theme.disabledFill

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
        id: label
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
        font.pixelSize: Theme.sp(16)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }
    EKycTapArea {
        id: mouse
        objectName: "tapArea"
        name: root.title
        description: root.isLoading ? "Đang xử lý" : ""
        onActivated: {
            if (root.isEnabled && !root.isLoading)
                root.actionPressed()
        }
    }
}
