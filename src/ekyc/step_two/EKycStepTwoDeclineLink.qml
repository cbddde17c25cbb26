import QtQuick
import Ekyc

// "Tôi không muốn sử dụng số đẹp" with its arrow; a small spinner while the
// decline call runs.
Item {
    id: root
    readonly property bool busy: EKycStepTwoNotifier.isLoadingUnselectedAccount

    width: Math.max(44, content.implicitWidth + 16)
    height: Math.max(44, content.implicitHeight + 8)
    Accessible.role: Accessible.Link
    Accessible.name: linkText.text
    Accessible.onPressAction: if (!root.busy) EKycStepTwoNotifier.uselectedSpecialAccount()

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 6
        visible: !root.busy
        Text {
            id: linkText
            objectName: "declineText"
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: "Tôi không muốn sử dụng số đẹp"
            color: Theme.textDark
            font.family: Theme.fontSemiBold
            font.weight: Font.DemiBold
            font.pixelSize: Theme.sp(15)
        }
        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: 20; height: 20
            sourceSize: Qt.size(20, 20)
            source: "../assets/images/ic_arrow_right.svg"
            Accessible.ignored: true
        }
    }
    EKycSpinner {
        objectName: "declineSpinner"
        anchors.centerIn: parent
        visible: root.busy
        size: 20
        color: Theme.primary
    }
    MouseArea {
        anchors.fill: parent
        enabled: !root.busy
        onClicked: EKycStepTwoNotifier.uselectedSpecialAccount()
    }
}
