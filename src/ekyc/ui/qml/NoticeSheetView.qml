import QtQuick
import Ekyc

// The notice sheet: rises from the bottom, a rounded box with the message in
// white on red (error) or black at 70 %.  A tap outside or a drag down closes it.
Item {
    id: root
    objectName: "noticeSheet"
    visible: EkycApp.notices.isOpen

    // 0 below the screen, 1 in place: the sheet rises when it opens.
    property real rise: 1
    onVisibleChanged: {
        if (!visible)
            return
        if (EkycApp.animations) {
            riseAnimation.restart()
        } else {
            root.rise = 1
        }
    }
    NumberAnimation {
        id: riseAnimation
        target: root
        property: "rise"
        from: 0
        to: 1
        duration: 220
        easing.type: Easing.OutCubic
    }

    MouseArea {
        objectName: "noticeBarrier"
        anchors.fill: parent
        // The notice itself is what screen readers reach (and close).
        Accessible.ignored: true
        onClicked: EkycApp.notices.userClosed()
    }

    Item {
        id: sheet
        objectName: "noticeBox"
        width: parent.width
        height: box.height + 32
        y: parent.height - height * root.rise + Math.max(0, drag.translation.y)

        Rectangle {
            id: box
            x: 16
            y: 16
            width: parent.width - 32
            height: message.implicitHeight + 32
            radius: 12
            color: EkycApp.notices.error ? Theme.noticeError : Theme.noticePlain
            Text {
                id: message
                textFormat: Text.PlainText
                objectName: "noticeMessage"
                x: 16
                width: parent.width - 32
                anchors.verticalCenter: parent.verticalCenter
                text: EkycApp.notices.message
                color: "white"
                font.family: Theme.fontMedium
                font.weight: Font.Medium
                font.pixelSize: Theme.sp(15)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Accessible.ignored: true
            }
        }
        // Taps on the sheet itself keep it open; a screen reader's press
        // action closes it, as a tap outside does.
        MouseArea {
            objectName: "noticeArea"
            anchors.fill: parent
            Accessible.role: Accessible.AlertMessage
            Accessible.name: EkycApp.notices.message
            Accessible.description: "Chạm ra ngoài để đóng"
            Accessible.onPressAction: EkycApp.notices.userClosed()
        }
        DragHandler {
            id: drag
            target: null
            yAxis.enabled: true
            xAxis.enabled: false
            onActiveChanged: {
                if (!active && translation.y > sheet.height / 3)
                    EkycApp.notices.userClosed()
            }
        }
    }
}
