import QtQuick
import Ekyc

// The card's gift conditions: the title, a framed box (90 % of the screen
// wide, 70 % high) with the page of the gift link in the module's web view,
// and "Đóng" going back.  The view keeps to the gift page's site; a link
// elsewhere opens outside the module (EKycCardGiftState.allowNavigation).
Rectangle {
    id: page
    objectName: "cardGiftPage"
    color: Theme.background

    readonly property alias giftUrl: gift.giftUrl

    EKycCardGiftState { id: gift }
    Component.onCompleted: gift.start()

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
            clip: true
            EKycWebView {
                objectName: "giftWebView"
                anchors.fill: parent
                anchors.margins: 1
                visible: gift.isUrlReady
                url: gift.isUrlReady ? gift.giftUrl : ""
                embedded: gift.embedded
                policy: gift
                accessibleName: "Nội dung thông tin thẻ"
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
