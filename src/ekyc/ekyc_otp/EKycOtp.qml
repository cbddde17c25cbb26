import QtQuick
import Ekyc

// OTP confirmation, in the mode fixed by its route ("OTP_STEP_ONE" after step
// one, "OTP_STEP_FOUR" after the contract).  The countdown and the resend flag
// are page state; counters, code and busy flag live in the OTP state object.
Rectangle {
    id: page
    objectName: "otpPage"
    property string kind: "OTP_STEP_ONE"
    readonly property bool shortIntro: page.kind === "OTP_STEP_ONE" || EKycStepOneNotifier.leadCode === "LEAD-01"

    color: Theme.background

    function htmlEscape(t) {
        return String(t).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }
    readonly property string introPlain: page.shortIntro
        ? "Mã OTP đã được gửi về số điện thoại " + EKycStepOneNotifier.phoneT24 + " Vui lòng nhập để tiếp tục"
        : "Quý khách đã có thông tin đăng ký ở Tarvel với số điện thoại  " + EKycStepOneNotifier.phoneT24
          + " vui lòng nhập mã xác thực OTP được gửi về số điện thoại này. Số điện thoại " + EKycStepOneNotifier.phoneT24
          + " sẽ được sử dụng để đăng ký các dịch vụ mà quý khách thực hiện trong giao dịch này. Nếu quý khách muốn sử dụng số điện thoại mới, vui lòng tới chi nhánh gần nhất để được hỗ trợ"
    readonly property string introRich: page.shortIntro
        ? page.htmlEscape(page.introPlain)
        : page.htmlEscape("Quý khách đã có thông tin đăng ký ở Tarvel với số điện thoại  ")
          + "<b>" + page.htmlEscape(EKycStepOneNotifier.phoneT24) + "</b>"
          + page.htmlEscape(" vui lòng nhập mã xác thực OTP được gửi về số điện thoại này. Số điện thoại ")
          + "<b>" + page.htmlEscape(EKycStepOneNotifier.phoneT24) + "</b>"
          + page.htmlEscape(" sẽ được sử dụng để đăng ký các dịch vụ mà quý khách thực hiện trong giao dịch này. Nếu quý khách muốn sử dụng số điện thoại mới, vui lòng tới chi nhánh gần nhất để được hỗ trợ")

    OtpCountdown {
        id: countdown
        objectName: "countdown"
    }
    Component.onCompleted: {
        countdown.start()
        codeEntry.input.forceActiveFocus()
    }
    Component.onDestruction: countdown.stop()

    Connections {
        target: EKycOTPNotifier
        function onOtpChanged() {
            if (codeEntry.input.text !== EKycOTPNotifier.otp)
                codeEntry.input.text = EKycOTPNotifier.otp
        }
    }

    function resend() {
        if (!countdown.canResend)
            return
        countdown.start()
        if (page.kind === "OTP_STEP_FOUR")
            EKycStepOneNotifier.resendOtpStepFour()
        else
            EKycStepOneNotifier.resendOtp()
    }

    // A tap outside the controls removes the keyboard focus.
    MouseArea {
        anchors.fill: parent
        onClicked: page.forceActiveFocus()
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            x: Theme.margin
            y: 40
            width: page.width - 2 * Theme.margin
            spacing: 20

            Text {
                textFormat: Text.PlainText
                objectName: "otpTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "Vui lòng xác nhận mã OTP"
                color: Theme.textDark
                font.family: Theme.fontSemiBold
                font.weight: Font.DemiBold
                font.pixelSize: 20
            }
            Text {
                objectName: "otpIntro"
                property string plain: page.introPlain
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.RichText
                text: "<div style=\"white-space:pre-wrap\">" + page.introRich + "</div>"
                color: Theme.textDark
                font.family: Theme.fontRegular
                font.pixelSize: 15
                lineHeight: 1.2
            }
            EKycOTPEditTexts2 {
                id: codeEntry
                objectName: "otpEntry"
                anchors.horizontalCenter: parent.horizontalCenter
                code: EKycOTPNotifier.otp
                onCodeChanged2: (text) => {
                    if (text !== EKycOTPNotifier.otp)
                        EKycOTPNotifier.setOtp(text)
                }
            }
            Row {
                objectName: "countdownRow"
                anchors.horizontalCenter: parent.horizontalCenter
                Text {
                    textFormat: Text.PlainText
                    text: "Mã OTP sẽ hết hạn sau"
                    color: Theme.textDark
                    font.family: Theme.fontRegular
                    font.pixelSize: 14
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "countdownValue"
                    text: " " + countdown.remainingSeconds + " "
                    color: Theme.countdown
                    font.family: Theme.fontSemiBold
                    font.weight: Font.DemiBold
                    font.pixelSize: 14
                }
                Text {
                    textFormat: Text.PlainText
                    text: "giây"
                    color: Theme.textDark
                    font.family: Theme.fontRegular
                    font.pixelSize: 14
                }
            }
            Text {
                id: resendLink
                textFormat: Text.PlainText
                objectName: "resendLink"
                property bool usable: countdown.canResend
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Gửi lại mã OTP"
                color: usable ? Theme.primary : Theme.grey
                font.family: Theme.fontSemiBold
                font.weight: Font.DemiBold
                font.pixelSize: 15
                font.underline: true
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -8
                    onClicked: page.resend()
                }
            }
            Row {
                width: parent.width
                spacing: 12
                EKycButtonActionNoBg {
                    objectName: "backButton"
                    width: (parent.width - parent.spacing) / 2
                    title: "Quay lại"
                    onActionPressed: {
                        EKycOTPNotifier.clearData()
                        EkycApp.closeTopPage()
                    }
                }
                EKycButtonAction {
                    objectName: "confirmButton"
                    width: (parent.width - parent.spacing) / 2
                    title: "Tiếp tục"
                    isEnabled: EKycOTPNotifier.isOtpComplete
                    isLoading: EKycOTPNotifier.isLoading
                    onActionPressed: {
                        if (page.kind === "OTP_STEP_FOUR")
                            EKycOTPNotifier.stepFourConfirmOTP()
                        else
                            EKycOTPNotifier.stepOneConfirmOTP()
                    }
                }
            }
        }
    }
}
