import QtQuick
import Ekyc

// Step one: phone number and ID number, then the register call.  The busy
// flag and the phone error follow the state's properties; the two text fields
// take their text and error only when created, so they are made afresh each
// time the state notifies.
Rectangle {
    id: page
    objectName: "stepOnePage"
    color: Theme.background

    Component.onCompleted: EkycApp.stepOnePageStarted()

    // A tap outside the fields removes the keyboard focus.
    MouseArea {
        anchors.fill: parent
        onClicked: page.forceActiveFocus()
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        MouseArea {
            width: parent.width
            height: Math.max(page.height, column.implicitHeight + 24)
            onClicked: page.forceActiveFocus()
        }

        Column {
            id: column
            width: page.width
            spacing: 16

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
                width: page.width - 2 * Theme.margin
                notifier: EKycStepOneNotifier
                fields: Column {
                    spacing: 16
                    EKycEditTextPhoneNumber {
                        objectName: "phoneField"
                        width: parent.width
                        initialText: EKycStepOneNotifier.phoneNumber
                        errorText: EKycStepOneNotifier.phoneNumberError
                        onTextCallback: (text) => EKycStepOneNotifier.setPhoneNumber(text)
                        onEditTextLostFocus: {
                            if (!freshFields.renewing)
                                EKycStepOneNotifier.validatePhoneNumber()
                        }
                    }
                    EKycEditText {
                        objectName: "idField"
                        width: parent.width
                        initialText: EKycStepOneNotifier.idNumber
                        errorText: EKycStepOneNotifier.idNumberError
                        title: "Nhập số CMND / CCCD"
                        subTitle: "Vui lòng nhập số CMND/ CCCD  9 hoặc 12 ký tự"
                        hintText: "187xxxxxxx"
                        inputKind: "number"
                        maxLength: 12
                        onTextCallback: (text) => EKycStepOneNotifier.setIdNumber(text)
                    }
                }
            }
            EKycButtonAction {
                objectName: "continueButton"
                x: Theme.margin
                width: page.width - 2 * Theme.margin
                title: "Tiếp tục"
                isEnabled: true
                isLoading: EKycStepOneNotifier.isLoading
                onActionPressed: EKycStepOneNotifier.onSubmit()
            }
        }
    }
}
