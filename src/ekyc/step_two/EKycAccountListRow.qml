import QtQuick
import Ekyc

// One offered number: the number, its fee over the struck-through regular
// fee, and "Chọn" (a small spinner in the row whose selection is running).
Item {
    id: row
    required property int index
    required property string accountNumber
    required property string feeText
    required property string feeOrigionalText

    readonly property bool selecting: EKycStepTwoNotifier.selectingAccountNumber.length > 0
                                      && EKycStepTwoNotifier.selectingAccountNumber === row.accountNumber

    objectName: "accountRow_" + index
    implicitHeight: Math.max(60, Math.max(number.implicitHeight, fees.implicitHeight) + 20)

    Row {
        id: cells
        x: 8
        width: row.width - 16
        anchors.verticalCenter: parent.verticalCenter

        Row {
            id: number
            width: cells.width * 0.42
            spacing: 6
            anchors.verticalCenter: parent.verticalCenter
            Image {
                width: 20; height: 20
                sourceSize: Qt.size(20, 20)
                anchors.verticalCenter: parent.verticalCenter
                source: "../assets/images/ic_account.svg"
                Accessible.ignored: true
            }
            Text {
                objectName: "accountNumber"
                textFormat: Text.PlainText
                width: number.width - 26
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: Text.WrapAnywhere
                text: row.accountNumber
                color: Theme.textDark
                font.family: Theme.fontSemiBold
                font.weight: Font.DemiBold
                font.pixelSize: Theme.sp(14)
            }
        }
        Column {
            id: fees
            width: cells.width * 0.36
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                objectName: "fee"
                textFormat: Text.PlainText
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: row.feeText
                color: Theme.primary
                font.family: Theme.fontSemiBold
                font.weight: Font.DemiBold
                font.pixelSize: Theme.sp(14)
            }
            Text {
                objectName: "feeOrigional"
                textFormat: Text.PlainText
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                visible: text.length > 0
                text: row.feeOrigionalText
                color: Theme.greyDark
                font.family: Theme.fontRegular
                font.pixelSize: Theme.sp(12)
                font.strikeout: true
            }
        }
        Item {
            width: cells.width * 0.22
            height: Math.max(44, choose.implicitHeight)
            anchors.verticalCenter: parent.verticalCenter
            EKycAccountListButton {
                id: choose
                objectName: "chooseButton"
                anchors.centerIn: parent
                visible: !row.selecting
                isEnabled: EKycStepTwoNotifier.selectingAccountNumber.length === 0
                accountNumber: row.accountNumber
                onChosen: EKycStepTwoNotifier.selectSpecialAccount(row.accountNumber)
            }
            EKycSpinner {
                objectName: "rowSpinner"
                anchors.centerIn: parent
                visible: row.selecting
                size: 20
                color: Theme.primary
            }
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.fieldFill
    }
}
