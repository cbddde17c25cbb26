import QtQuick
import Ekyc

// The contract confirmation sheet: what the customer declares, the links to
// the general conditions and to the contract, "Xác nhận" (the consent: the
// final OTP is requested) and "Hủy".  The window draws it above the page
// stack: it opens when page 4.2 is accepted by the lead service and shows
// while 4.2 is the page on top; the contract page or the OTP page opened from
// it cover it, and it is there again when they close.  "Hủy" (or the system
// back action) closes it and leaves 4.2 as it was.
Item {
    id: sheet
    objectName: "contractSheet"

    // Depth of the page stack with 4.2 on top when the sheet opened; 0: closed.
    property int ownerDepth: 0
    readonly property bool shown: ownerDepth > 0 && EkycApp.pageStack.depth === ownerDepth
                                  && EkycApp.pageStack.topRouteName === "/step_four_point_two"
    readonly property bool busy: EKycStepFourNotifier.isLoadingRegisterOTP
    readonly property color linkColor: Theme.primaryText

    visible: shown

    function open() {
        if (EkycApp.pageStack.topRouteName === "/step_four_point_two")
            sheet.ownerDepth = EkycApp.pageStack.depth
    }
    function cancel() {
        actions.cancel()
        sheet.ownerDepth = 0
    }

    EKycStepFourConfirmActions { id: actions }

    Connections {
        target: EKycStepFourNotifier
        function onFourPointTwoAccepted() { sheet.open() }
    }
    // Page 4.2 left (back arrow, back to step one): the sheet goes with it.
    Connections {
        target: EkycApp.pageStack
        function onChanged() {
            if (sheet.ownerDepth > 0 && EkycApp.pageStack.depth < sheet.ownerDepth)
                sheet.ownerDepth = 0
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: 0.6
        // Modal: taps outside the card do nothing.
        MouseArea {
            anchors.fill: parent
            Accessible.ignored: true
        }
    }

    Rectangle {
        id: card
        objectName: "contractSheetCard"
        anchors.centerIn: parent
        width: parent.width * 0.9
        height: Math.min(content.implicitHeight + 40, sheet.height - 32)
        radius: 16
        color: "white"
        Accessible.role: Accessible.Dialog
        Accessible.name: "Xác nhận thông tin"

        // Taps on the card outside its controls do nothing either.
        MouseArea {
            anchors.fill: parent
            Accessible.ignored: true
        }

        Flickable {
            anchors.fill: parent
            anchors.margins: 20
            contentHeight: content.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Column {
                id: content
                width: parent.width
                spacing: 12

                Text {
                    objectName: "sheetTitle"
                    textFormat: Text.PlainText
                    width: parent.width
                    text: "Xác nhận thông tin"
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
                    width: parent.width
                    height: 1
                    color: Theme.grey
                }
                EKycMediumText {
                    objectName: "declareText"
                    width: parent.width
                    fontSize: 15
                    fontWeight: 600
                    text: "Tôi xác nhận"
                }

                // 1. sole control and benefit
                Row {
                    width: parent.width
                    spacing: 4
                    EKycMediumText { id: dot1; text: "•"; fontSize: 15 }
                    EKycMediumText {
                        objectName: "soleOwnerText"
                        width: parent.width - dot1.width - 4
                        fontSize: 15
                        text: " Tôi là người duy nhất kiểm soát các hoạt động và hưởng lợi từ tài khoản"
                    }
                }

                // 2. general conditions, three documents
                Row {
                    width: parent.width
                    spacing: 4
                    EKycMediumText { id: dot2; text: "•"; fontSize: 15 }
                    Column {
                        width: parent.width - dot2.width - 4
                        spacing: 0
                        EKycMediumText {
                            objectName: "conditionsText"
                            width: parent.width
                            fontSize: 15
                            text: " Đã đọc và đồng ý với các Điều kiện giao dịch chung về"
                        }
                        Flow {
                            width: parent.width
                            EKycContractLink {
                                objectName: "paymentAccountLink"
                                text: " Tài khoản thanh toán"
                                color: sheet.linkColor
                                onActivated: actions.openDocument(0)
                            }
                            EKycMediumText { text: ", "; fontSize: 15; height: Theme.touchMin; verticalAlignment: Text.AlignVCenter }
                            EKycContractLink {
                                objectName: "debitCardLink"
                                text: " Thẻ ghi nợ"
                                color: sheet.linkColor
                                onActivated: actions.openDocument(1)
                            }
                            EKycMediumText { text: " và "; fontSize: 15; height: Theme.touchMin; verticalAlignment: Text.AlignVCenter }
                            EKycContractLink {
                                objectName: "electronicBankingLink"
                                text: " Dịch vụ ngân hàng điện tử"
                                color: sheet.linkColor
                                onActivated: actions.openDocument(2)
                            }
                        }
                    }
                }

                // 3. the registration and contract document
                Row {
                    width: parent.width
                    spacing: 4
                    EKycMediumText { id: dot3; text: "•"; fontSize: 15 }
                    Column {
                        width: parent.width - dot3.width - 4
                        EKycMediumText {
                            width: parent.width
                            fontSize: 15
                            text: " Đã đọc và đồng ý với các nội dung"
                        }
                        EKycContractLink {
                            objectName: "contractLink"
                            text: " Giấy đăng ký kiêm hợp đồng"
                            color: sheet.linkColor
                            onActivated: actions.openContract()
                        }
                        EKycMediumText {
                            objectName: "consentText"
                            width: parent.width
                            fontSize: 15
                            text: ". Bằng việc bấm Xác nhận Tôi đồng ý với các nội dung nêu trên"
                        }
                    }
                }

                EKycButtonAction {
                    objectName: "sheetConfirmButton"
                    width: parent.width
                    title: "Xác nhận"
                    isEnabled: true
                    isLoading: sheet.busy
                    onActionPressed: actions.confirm()
                }
                EKycButtonActionNoBg {
                    objectName: "sheetCancelButton"
                    width: parent.width
                    title: "Hủy"
                    onActionPressed: sheet.cancel()
                }
            }
        }
    }
}
