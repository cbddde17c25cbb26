import QtQuick
import Ekyc

// The contract page ("/ekyc_contract"): the lead service's contract for this
// session in a web view, and "Đồng ý", back to the confirmation sheet.  The
// view stays on the lead service's host; a link elsewhere opens outside the
// module (EKycContractState.allowNavigation).
Rectangle {
    id: page
    objectName: "contractPage"
    color: Theme.background

    readonly property alias contractUrl: contract.contractUrl
    readonly property alias isUrlReady: contract.isUrlReady

    EKycContractState { id: contract }
    Component.onCompleted: contract.start()

    Column {
        id: column
        anchors.fill: parent
        anchors.topMargin: 24
        spacing: 16

        Text {
            id: heading
            objectName: "contractTitle"
            textFormat: Text.PlainText
            x: Theme.margin
            width: page.width - 2 * Theme.margin
            text: "Thông tin hợp đồng"
            color: Theme.textDark
            font.family: Theme.fontSemiBold
            font.weight: Font.Bold
            font.pixelSize: Theme.sp(18)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Rectangle {
            objectName: "contractBox"
            anchors.horizontalCenter: parent.horizontalCenter
            width: page.width * 0.9
            // 70 % of the screen, less when large text leaves no room for the button.
            height: Math.max(120, Math.min(page.height * 0.7,
                                           page.height - 24 - heading.height - agree.height - 3 * 16 - 16))
            radius: 12
            border.width: 1
            border.color: Theme.grey
            color: "white"
            clip: true

            EKycWebView {
                objectName: "contractWebView"
                anchors.fill: parent
                anchors.margins: 1
                visible: contract.isUrlReady
                url: contract.isUrlReady ? contract.contractUrl : ""
                embedded: contract.embedded
                policy: contract
                accessibleName: "Nội dung hợp đồng"
            }
        }
        EKycButtonAction {
            id: agree
            objectName: "agreeButton"
            x: Theme.margin
            width: page.width - 2 * Theme.margin
            title: "Đồng ý"
            isEnabled: true
            onActionPressed: contract.agree()
        }
    }
}
