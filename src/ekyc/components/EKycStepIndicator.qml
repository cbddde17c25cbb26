import QtQuick
import Ekyc

// Five-step header: numbered circles joined by connectors, then a band with the
// step title and the back arrow.
Column {
    id: root
    property int currentStep: 1
    signal backPressed()

    readonly property string title: {
        switch (root.currentStep) {
        case 1: return "Bước 1: Thông tin cơ bản"
        case 2: return "Bước 2: Chọn số tài khoản mong muốn"
        case 3: return "Bước 3: Chụp CMND/ CCCD và quay video"
        case 4: return "Bước 4: Thông tin bổ sung và dịch vụ"
        case 5: return "Thành công"
        default: return ""
        }
    }

    width: parent ? parent.width : 360
    spacing: 8
    topPadding: 8

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        Repeater {
            model: 5
            Row {
                id: item
                required property int index
                readonly property int step: index + 1
                readonly property bool reached: root.currentStep >= step
                objectName: "stepItem_" + step
                spacing: 0
                Rectangle {
                    objectName: "connector"
                    visible: item.step > 1
                    width: 24; height: 2
                    anchors.verticalCenter: parent.verticalCenter
                    color: item.reached ? Theme.primary : Theme.grey
                }
                Rectangle {
                    objectName: "circle"
                    width: 24; height: 24; radius: 12
                    color: item.reached ? Theme.primary : Theme.grey
                    Text {
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: item.step
                        color: "white"
                        font.family: Theme.fontSemiBold
                        font.weight: Font.DemiBold
                        font.pixelSize: 12
                    }
                }
            }
        }
    }
    Item {
        width: root.width
        height: Math.max(44, titleText.implicitHeight + 16)
        Image {
            id: back
            objectName: "backArrow"
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 24; height: 24
            sourceSize: Qt.size(24, 24)
            source: "../assets/images/ic_back.svg"
            MouseArea {
                objectName: "backArea"
                anchors.fill: parent
                anchors.margins: -10
                onClicked: root.backPressed()
            }
        }
        Text {
            id: titleText
            textFormat: Text.PlainText
            objectName: "stepTitle"
            anchors.left: back.right
            anchors.right: parent.right
            anchors.leftMargin: 4
            anchors.rightMargin: 36
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.title
            color: Theme.primary
            font.family: Theme.fontSemiBold
            font.weight: Font.DemiBold
            font.pixelSize: 16
        }
    }
}
