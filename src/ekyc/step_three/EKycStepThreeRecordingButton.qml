import QtQuick
import Ekyc

// The recording badge: while recording, a red box with a white "REC" tag and
// the seconds left ("00:0" followed by the number); nothing otherwise.
Rectangle {
    id: root
    property string seconds: ""
    property bool recording: false

    visible: root.recording
    width: Math.max(94, content.implicitWidth + 12)
    height: 38
    radius: 8
    color: "#D32F2F"
    Accessible.role: Accessible.StaticText
    Accessible.name: "Đang quay video, còn " + root.seconds + " giây"

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 6
        Rectangle {
            width: 26
            height: 26
            radius: 4
            color: "white"
            anchors.verticalCenter: parent.verticalCenter
            Column {
                anchors.centerIn: parent
                spacing: 1
                Rectangle {
                    width: 6; height: 6; radius: 3
                    color: "#D32F2F"
                    anchors.horizontalCenter: parent.horizontalCenter
                }
                Text {
                    textFormat: Text.PlainText
                    text: "REC"
                    color: "#D32F2F"
                    font.family: Theme.fontSemiBold
                    font.weight: Font.DemiBold
                    font.pixelSize: Theme.sp(8)
                }
            }
        }
        Text {
            objectName: "recordSeconds"
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: "00:0" + root.seconds
            color: "white"
            font.family: Theme.fontMedium
            font.weight: Font.Medium
            font.pixelSize: Theme.sp(18)
        }
    }
}
