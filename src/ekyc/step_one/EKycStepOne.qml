import QtQuick
import Ekyc

// Step one: phone number and ID number, then the register call.  The busy
// flag and the phone error follow the state's properties; the two text fields
// take their text and error only when created, so they are made afresh each
// time the state notifies.  Tab and Return move from the phone to the ID
// field; Return in the ID field submits.
EKycScrollPage {
    id: page
    objectName: "stepOnePage"

    Component.onCompleted: EkycApp.stepOnePageStarted()

    EKycBanner {
        objectName: "banner"
    }
    EKycStepIndicator {
        objectName: "stepIndicator"
        currentStep: 1
        onBackPressed: EKycStepOneNotifier.back()
    }
    EKycFreshFields {
        id: freshFields
        objectName: "fields"
        x: Theme.margin
        width: page.contentWidth
        notifier: EKycStepOneNotifier
        fields: Column {
            spacing: 16
            EKycEditTextPhoneNumber {
                id: phoneField
                objectName: "phoneField"
                width: parent.width
                initialText: EKycStepOneNotifier.phoneNumber
                errorText: EKycStepOneNotifier.phoneNumberError
                enterKeyType: Qt.EnterKeyNext
                onAccepted: idField.input.forceActiveFocus()
                onTextCallback: (text) => EKycStepOneNotifier.setPhoneNumber(text)
                onEditTextLostFocus: {
                    if (!freshFields.renewing)
                        EKycStepOneNotifier.validatePhoneNumber()
                }
            }
            EKycEditText {
                id: idField
                objectName: "idField"
                width: parent.width
                initialText: EKycStepOneNotifier.idNumber
                errorText: EKycStepOneNotifier.idNumberError
                title: "Nhập số CMND / CCCD"
                subTitle: "Vui lòng nhập số CMND/ CCCD  9 hoặc 12 ký tự"
                hintText: "187xxxxxxx"
                inputKind: "number"
                maxLength: 12
                enterKeyType: Qt.EnterKeyGo
                onAccepted: EKycStepOneNotifier.onSubmit()
                onTextCallback: (text) => EKycStepOneNotifier.setIdNumber(text)
            }
        }
    }
    EKycButtonAction {
        objectName: "continueButton"
        x: Theme.margin
        width: page.contentWidth
        title: "Tiếp tục"
        isEnabled: true
        isLoading: EKycStepOneNotifier.isLoading
        onActionPressed: EKycStepOneNotifier.onSubmit()
    }
}
