import QtQuick
import Ekyc

// Five-step header: numbered circles joined by connectors, then a band with the
// step title and the back arrow.
Column {
    id: root
    property int currentStep: 1
    signal backPressed()
    // The back arrow's touch area (a page may keep it reachable under its loading overlay).
    readonly property Item backControl: backMouse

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
        Accessible.role: Accessible.StaticText
        Accessible.name: root.currentStep >= 1 && root.currentStep <= 5 ? "Bước " + root.currentStep + " trên 5" : ""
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
                        Accessible.ignored: true
                        color: Theme.textOn(parent.color)
                        font.family: Theme.fontSemiBold
                        font.weight: Font.DemiBold
                        font.pixelSize: Theme.sp(12)
                    }
                }
            }
        }
    }
    Item {
        width: root.width
        height: Math.max(Theme.touchMin, titleText.implicitHeight + 16)
        Image {
            id: back
            objectName: "backArrow"
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 24; height: 24
            sourceSize: Qt.size(24, 24)
            source: "../assets/images/ic_back.svg"
            EKycTapArea {
                id: backMouse
                objectName: "backArea"
                name: "Quay lại"
                onActivated: root.backPressed()
            }
        }
        Text {
            id: titleText
            textFormat: Text.PlainText
            objectName: "stepTitle"
            anchors.left: back.right
            anchors.right: parent.right
            // Clear of the arrow's tap area, and as far from the right edge so
            // that the title stays centred on the band.
            anchors.leftMargin: 10
            anchors.rightMargin: back.x + back.width + 10
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.title
            color: Theme.primaryText
            font.family: Theme.fontSemiBold
            font.weight: Font.DemiBold
            font.pixelSize: Theme.sp(16)
        }
    }
}
