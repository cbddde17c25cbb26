import QtQuick
import Ekyc

// OTP confirmation, in the mode fixed by its route ("OTP_STEP_ONE" after step
// one, "OTP_STEP_FOUR" after the contract).  The countdown and the resend flag
// are page state; counters, code and busy flag live in the OTP state object.
EKycScrollPage {
    id: page
    objectName: "otpPage"
    property string kind: "OTP_STEP_ONE"
    readonly property bool shortIntro: page.kind === "OTP_STEP_ONE" || EKycStepOneNotifier.leadCode === "LEAD-01"

    topPadding: 40
    spacing: 20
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
    // The code field is the page's focus item: it has the keyboard as soon
    // as the page opens.
    Component.onCompleted: countdown.start()
    Component.onDestruction: countdown.stop()

    Connections {
        target: EKycOTPNotifier
        function onOtpChanged() {
            if (codeEntry.input.text !== EKycOTPNotifier.otp)
                codeEntry.input.text = EKycOTPNotifier.otp
        }
    }

    function confirm() {
        if (!EKycOTPNotifier.isOtpComplete || EKycOTPNotifier.isLoading)
            return
        if (page.kind === "OTP_STEP_FOUR")
            EKycOTPNotifier.stepFourConfirmOTP()
        else
            EKycOTPNotifier.stepOneConfirmOTP()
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

    Text {
        textFormat: Text.PlainText
        objectName: "otpTitle"
        x: Theme.margin
        width: page.contentWidth
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: "Vui lòng xác nhận mã OTP"
        color: Theme.textDark
        font.family: Theme.fontSemiBold
        font.weight: Font.DemiBold
        font.pixelSize: Theme.sp(20)
    }
    Text {
        objectName: "otpIntro"
        property string plain: page.introPlain
        x: Theme.margin
        width: page.contentWidth
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.RichText
        text: "<div style=\"white-space:pre-wrap\">" + page.introRich + "</div>"
        color: Theme.textDark
        font.family: Theme.fontRegular
        font.pixelSize: Theme.sp(15)
        lineHeight: 1.2
        // The last line's spacing is not in the implicit height of rich text.
        height: contentHeight
        Accessible.role: Accessible.StaticText
        Accessible.name: page.introPlain
    }
    EKycOTPEditTexts2 {
        id: codeEntry
        objectName: "otpEntry"
        x: Theme.margin
        width: page.contentWidth
        focus: true
        code: EKycOTPNotifier.otp
        onCodeChanged2: (text) => {
            if (text !== EKycOTPNotifier.otp)
                EKycOTPNotifier.setOtp(text)
        }
        onAccepted: page.confirm()
    }
    Row {
        objectName: "countdownRow"
        anchors.horizontalCenter: parent.horizontalCenter
        Text {
            textFormat: Text.PlainText
            text: "Mã OTP sẽ hết hạn sau"
            color: Theme.textDark
            font.family: Theme.fontRegular
            font.pixelSize: Theme.sp(14)
        }
        Text {
            textFormat: Text.PlainText
            objectName: "countdownValue"
            text: " " + countdown.remainingSeconds + " "
            color: Theme.countdown
            font.family: Theme.fontSemiBold
            font.weight: Font.DemiBold
            font.pixelSize: Theme.sp(14)
        }
        Text {
            textFormat: Text.PlainText
            text: "giây"
            color: Theme.textDark
            font.family: Theme.fontRegular
            font.pixelSize: Theme.sp(14)
        }
    }
    Text {
        id: resendLink
        textFormat: Text.PlainText
        objectName: "resendLink"
        property bool usable: countdown.canResend
        anchors.horizontalCenter: parent.horizontalCenter
        text: "Gửi lại mã OTP"
        // Grey while it cannot be used yet (a disabled control).
        color: usable ? Theme.primaryText : Theme.grey
        font.family: Theme.fontSemiBold
        font.weight: Font.DemiBold
        font.pixelSize: Theme.sp(15)
        font.underline: true
        EKycTapArea {
            objectName: "resendArea"
            role: Accessible.Link
            name: resendLink.text
            description: resendLink.usable ? "" : "Chưa thể gửi lại"
            onActivated: page.resend()
        }
    }
    Row {
        x: Theme.margin
        width: page.contentWidth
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
            onActionPressed: page.confirm()
        }
    }
}
