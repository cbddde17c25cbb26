import QtQuick
import Ekyc

// Step 3.3 introduction: how to record the face video, then "Bắt đầu".
EKycScrollPage {
    id: page
    objectName: "livenessInstructionPage"
    bottomPadding: 24

    EKycBanner {
        objectName: "banner"
    }
    EKycStepIndicator {
        objectName: "stepIndicator"
        currentStep: 3
        onBackPressed: EKycStepThreeLivenessNotifier.backToStepThree()
    }
    Text {
        objectName: "title"
        textFormat: Text.PlainText
        x: Theme.margin
        width: page.contentWidth
        topPadding: 16
        bottomPadding: 8
        text: "3.3   Quay Video"
        color: Theme.textDark
        font.family: Theme.fontSemiBold
        font.weight: Font.DemiBold
        font.pixelSize: Theme.sp(16)
        wrapMode: Text.Wrap
    }
    EKycLivenessInstructionAnim {
        objectName: "instructionAnimation"
        x: (page.width - width) / 2
        width: Math.min(300, page.contentWidth)
    }
    Item { width: 1; height: 27 }
    Text {
        objectName: "lead"
        textFormat: Text.PlainText
        x: Theme.margin
        width: page.contentWidth
        text: "Để thông tin nhận diện được chính xác bạn vui lòng đảm bảo"
        color: Theme.textDark
        font.family: Theme.fontRegular
        font.pixelSize: Theme.sp(14)
        wrapMode: Text.Wrap
    }
    Text {
        objectName: "rules"
        textFormat: Text.PlainText
        x: Theme.margin
        width: page.contentWidth
        topPadding: 8
        text: "1. Nhìn thẳng camera và cử động nhẹ\n2. Không đeo kính, khẩu trang để đạt kết quả tốt nhất"
        color: Theme.textDark
        font.family: Theme.fontRegular
        font.pixelSize: Theme.sp(14)
        lineHeight: 1.3
        wrapMode: Text.Wrap
    }
    Text {
        objectName: "pressStart"
        textFormat: Text.StyledText
        x: Theme.margin
        width: page.contentWidth
        topPadding: 8
        text: "Nhấn <b>Bắt đầu</b> thực hiện việc xác thực thông tin"
        color: Theme.textDark
        font.family: Theme.fontRegular
        font.pixelSize: Theme.sp(14)
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: "Nhấn Bắt đầu thực hiện việc xác thực thông tin"
    }
    Item { width: 1; height: 24 }
    EKycButtonAction {
        objectName: "startButton"
        x: Theme.margin
        width: page.contentWidth
        title: "Bắt đầu"
        isEnabled: true
        onActionPressed: EKycStepThreeLivenessNotifier.openRecording()
    }
}
