import QtQuick
import Ekyc

// The virtual card and the security question: "Có"/"Không" for a virtual
// card, then the question (the first one is shown until the customer picks
// one, whatever the record holds) and the answer, once the data are loaded.
// Reads and writes the step-four state through the page store.
Column {
    id: root
    // The page store (EKycStepFourPointTwoStore): the choices and the writes.
    required property QtObject store
    // Selected question: the first until the customer chooses.
    property int questionIndex: 0

    spacing: 8

    EKycMediumText {
        width: root.width
        text: "Tôi muốn nhận thêm thẻ phi vật lý (Thẻ ảo) không?"
    }
    EKycCheckedButtons {
        objectName: "virtualCardButtons"
        width: root.width
        buttons: root.store.cardChoices
        selectedIndex: EKycStepFourNotifier.openVirtualCard
        onSelected: (entry) => root.store.chooseVirtualCard(entry.index)
    }
    Text {
        objectName: "virtualCardError"
        width: root.width
        visible: EKycStepFourNotifier.errorVirtualCard.length > 0
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        text: EKycStepFourNotifier.errorVirtualCard
        color: Theme.error
        font.family: Theme.fontRegular
        font.pixelSize: Theme.sp(12)
    }
    EKycStepFourTitleWithCard {
        width: root.width
        title: "Thông tin kích hoạt thẻ"
    }
    EKycMediumText {
        width: root.width
        text: "Lựa chọn câu hỏi bảo mật"
    }
    EKycDropDownButton {
        objectName: "secretQuestion"
        width: root.width
        entries: root.store.secretQuestions
        selectedIndex: root.questionIndex
        accessibleName: "Lựa chọn câu hỏi bảo mật"
        onChosen: (index) => {
            if (index === undefined || index === null || index < 0)
                return
            root.questionIndex = index
            root.store.chooseSecretQuestion(index)
        }
    }
    EKycFreshFields {
        id: answerFields
        width: root.width
        visible: EKycStepFourNotifier.isLoadedLeadInfo42
        notifier: EKycStepFourNotifier
        fields: EKycEditText {
            objectName: "answerField"
            width: answerFields.width
            visible: EKycStepFourNotifier.isLoadedLeadInfo42
            initialText: EKycStepFourNotifier.fourPointTwoRequestModel.answerQuestion || ""
            title: "Nhập câu trả lời"
            hintText: "Nhập thông tin"
            maxLength: 35
            onTextCallback: (text) => root.store.setAnswer(text)
        }
    }
    Text {
        objectName: "answerError"
        width: root.width
        visible: EKycStepFourNotifier.answerError.length > 0
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        text: EKycStepFourNotifier.answerError
        color: Theme.error
        font.family: Theme.fontRegular
        font.pixelSize: Theme.sp(12)
    }
}
