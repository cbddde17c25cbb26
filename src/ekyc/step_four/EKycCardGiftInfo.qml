import QtQuick
import Ekyc

// The card's gift conditions: the title, a framed box (90 % of the screen
// wide, 70 % high) for the page of the gift link, and "Đóng" going back.
Rectangle {
    id: page
    objectName: "cardGiftPage"
    color: Theme.background

    MouseArea {
        anchors.fill: parent
        Accessible.ignored: true
        onClicked: page.forceActiveFocus()
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 16
        width: page.width * 0.9
        spacing: 16
        Text {
            id: heading
            objectName: "heading"
            width: parent.width
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Thông tin thẻ"
            color: Theme.textDark
            font.family: Theme.fontSemiBold
            font.weight: Font.Bold
            font.pixelSize: Theme.sp(18)
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Rectangle {
            objectName: "giftFrame"
            width: parent.width
            height: Math.max(120, page.height * 0.7 - 48 - heading.implicitHeight)
            radius: 20
            border.width: 1
            border.color: Theme.grey
            color: "white"
            // The gift page goes here (the module's web view, scripts on,
            // media only on a user action); it shows the address meanwhile.
            Item {
                id: webArea
                objectName: "giftWebView"
                readonly property string url: EKycStepFourNotifier.cardGiftUrl
                anchors.fill: parent
                anchors.margins: 16
                EKycMediumText {
                    width: parent.width
                    anchors.verticalCenter: parent.verticalCenter
                    alignment: Text.AlignHCenter
                    wrapMode: Text.WrapAnywhere
                    color: Theme.greyDark
                    text: webArea.url
                }
            }
        }
        EKycButtonAction {
            objectName: "closeButton"
            width: parent.width
            title: "Đóng"
            Accessible.role: Accessible.Button
            Accessible.name: "Đóng"
            Accessible.onPressAction: EkycApp.closeTopPage()
            onActionPressed: EkycApp.closeTopPage()
        }
    }
}
