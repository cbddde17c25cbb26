import QtQuick
import Ekyc

// The gift offered with a card: a light green box with the gift picture and
// the gift text, underlined in green.  A tap reports the card's gift link.
Rectangle {
    id: root
    property string gift
    signal tapped()

    implicitHeight: Math.max(Theme.touchMin, column.implicitHeight + 16)
    radius: 8
    color: "#E8F5E9"
    visible: root.gift.length > 0

    Column {
        id: column
        anchors.centerIn: parent
        width: parent.width - 16
        spacing: 4
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 24; height: 24
            sourceSize: Qt.size(48, 48)
            source: "../../assets/images/ic_gift.svg"
            Accessible.ignored: true
        }
        Text {
            objectName: "giftText"
            width: parent.width
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.gift
            color: "#1B5E20"
            font.family: Theme.fontMedium
            font.pixelSize: Theme.sp(13)
            font.underline: true
        }
    }
    EKycTapArea {
        width: parent.width
        height: Math.max(parent.height, Theme.touchMin)
        role: Accessible.Link
        name: root.gift
        onActivated: root.tapped()
    }
}
