import QtQuick
import Ekyc

// The upper part of step two: header, the two radio choices with the phone
// field and the ending field, the length range, the action button, the
// length buttons and the head of the account table.
Column {
    id: form
    signal feeTableRequested()
    signal actionRequested()

    readonly property bool tailChoice: !EKycStepTwoNotifier.isPhoneNumberType

    spacing: 16

    // The ending field shows the stored ending with the caret at the end each
    // time the state notifies (and when the state clears it).
    function refillTail() {
        const input = tailBox.input
        if (input.text !== EKycStepTwoNotifier.tailNumber)
            input.text = EKycStepTwoNotifier.tailNumber
        input.cursorPosition = input.text.length
    }
    Connections {
        target: EKycStepTwoNotifier
        function onChanged() { form.refillTail() }
        function onTailNumberChanged() { form.refillTail() }
    }

    EKycBanner {
        objectName: "banner"
    }
    EKycStepIndicator {
        objectName: "stepIndicator"
        currentStep: 2
        onBackPressed: EKycStepTwoNotifier.back()
    }

    Column {
        x: Theme.margin
        width: form.width - 2 * Theme.margin
        spacing: 14

        EKycMediumText {
            objectName: "giftText"
            width: parent.width
            alignment: Text.AlignHCenter
            text: "Tarvel tặng bạn 1 số tài khoản như ý: số ngày sinh nhật, số điện thoại"
        }
        Item {
            objectName: "feeTableLink"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.max(44, feeLinkText.implicitWidth + 16)
            height: Math.max(44, feeLinkText.implicitHeight + 8)
            Accessible.role: Accessible.Link
            Accessible.name: feeLinkText.text
            Accessible.onPressAction: form.feeTableRequested()
            Text {
                id: feeLinkText
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: "Chi tiết biểu phí"
                color: Theme.primary
                font.family: Theme.fontSemiBold
                font.weight: Font.DemiBold
                font.pixelSize: Theme.sp(15)
                font.underline: true
            }
            MouseArea {
                anchors.fill: parent
                onClicked: form.feeTableRequested()
            }
        }

        EKycRadio {
            objectName: "phoneRadio"
            width: parent.width
            selected: EKycStepTwoNotifier.isPhoneNumberType
            label: "Tôi muốn chọn số điện thoại làm số tài khoản"
            onTapped: {
                EKycStepTwoNotifier.setSpecialNumberType("SPECIAL_NUMBER_TYPE_PHONE_NUMBER")
                EKycStepTwoNotifier.clearSearchWhenSelectPhoneNumber()
            }
        }
        EKycEditText {
            objectName: "phoneField"
            width: parent.width
            enabled: false
            initialText: EKycStepOneNotifier.phoneNumber
        }
        EKycRadio {
            objectName: "tailRadio"
            width: parent.width
            selected: form.tailChoice
            label: "Chọn đuôi số tài khoản mong muốn"
            onTapped: EKycStepTwoNotifier.setSpecialNumberType("SPECIAL_NUMBER_TYPE_TAIL_NUMBER")
        }
        EKycFieldBox {
            id: tailBox
            objectName: "tailField"
            width: parent.width
            hintText: "Ví dụ: 686868"
            inputKind: "number"
            maxLength: 15
            Accessible.role: Accessible.EditableText
            Accessible.name: "Đuôi số tài khoản mong muốn"
            Component.onCompleted: {
                tailBox.input.validator = digitsOnly
                form.refillTail()
            }
            onEdited: (text) => EKycStepTwoNotifier.onTailNumberEdited(text)
            Connections {
                target: tailBox.input
                function onActiveFocusChanged() {
                    if (tailBox.input.activeFocus)
                        EKycStepTwoNotifier.setSpecialNumberType("SPECIAL_NUMBER_TYPE_TAIL_NUMBER")
                }
                function onAccepted() { form.actionRequested() }
            }
            RegularExpressionValidator {
                id: digitsOnly
                regularExpression: /[0-9]{0,15}/
            }
        }
        Text {
            objectName: "tailHint"
            textFormat: Text.PlainText
            width: parent.width
            wrapMode: Text.Wrap
            text: "Nhập dãy số từ 3 đến 15 ký tự "
            color: Theme.greyDark
            font.family: Theme.fontRegular
            font.pixelSize: Theme.sp(12)
        }

        Column {
            width: parent.width
            spacing: 8
            visible: form.tailChoice
            EKycMediumText {
                objectName: "rangeHeading"
                width: parent.width
                text: "Chọn độ dài số tài khoản"
            }
            EKycDropDownButton {
                objectName: "rangeDropDown"
                width: parent.width
                entries: EKycStepTwoNotifier.tailNumberTypes
                selectedIndex: EKycStepTwoNotifier.selectedTailNumberType
                Accessible.role: Accessible.ComboBox
                Accessible.name: "Chọn độ dài số tài khoản: " + selectedTitle
                onChosen: (index) => {
                    if (index !== undefined && index !== null)
                        EKycStepTwoNotifier.setSelectedTailNumberType(index)
                }
            }
        }

        EKycButtonAction {
            objectName: "actionButton"
            width: parent.width
            title: EKycStepTwoNotifier.isPhoneNumberType ? "Tiếp tục" : "Tìm kiếm"
            isEnabled: true
            isLoading: EKycStepTwoNotifier.isLoading
            Accessible.role: Accessible.Button
            Accessible.name: title
            Accessible.onPressAction: if (!isLoading) form.actionRequested()
            onActionPressed: form.actionRequested()
        }

        EKycStepTwoSelectButtons {
            objectName: "lengthButtons"
            width: parent.width
            buttons: EKycStepTwoNotifier.selectButtons
            selectedId: EKycStepTwoNotifier.selectedSelectButtonIndex
            onButtonTapped: (id) => EKycStepTwoNotifier.setSelectedEKycStepTwoSelectButtonIndex(id)
        }

        EKycAccountListHeader {
            objectName: "accountTableHead"
            width: parent.width
            visible: EKycStepTwoNotifier.hasAccounts
        }
    }
}
