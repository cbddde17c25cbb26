import QtQuick
import Ekyc

// Head of the account table: number, registration fee, choice.
Rectangle {
    id: root
    implicitHeight: Math.max(40, cells.implicitHeight + 16)
    color: Theme.fieldFill
    radius: 4

    Row {
        id: cells
        anchors.verticalCenter: parent.verticalCenter
        x: 8
        width: root.width - 16
        Repeater {
            // The same column shares as the rows (EKycAccountListRow).
            model: [{"text": "Số tài khoản", "share": 0.42},
                    {"text": "Phí đăng ký", "share": 0.36},
                    {"text": "Lựa chọn", "share": 0.22}]
            Text {
                required property var modelData
                required property int index
                objectName: "accountHead_" + index
                textFormat: Text.PlainText
                width: cells.width * modelData.share
                horizontalAlignment: index === 0 ? Text.AlignLeft : Text.AlignHCenter
                wrapMode: Text.Wrap
                text: modelData.text
                color: Theme.textDark
                font.family: Theme.fontSemiBold
                font.weight: Font.DemiBold
                font.pixelSize: Theme.sp(13)
            }
        }
    }
}
