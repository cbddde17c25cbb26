import QtQuick
import Ekyc

// Step one: phone number and ID number, then the register call.  The page is
// rebuilt whenever the step-one state notifies; both fields are then created
// afresh from the state.
Rectangle {
    id: page
    objectName: "stepOnePage"
    color: Theme.background

    readonly property EKycStepOneNotifier state: EkycApp.stepOne
    property int generation: 0
    // True while the fields are being replaced: their loss of focus then is
    // not a user leaving the field.
    property bool rebuilding: false

    function rebuild() {
        page.rebuilding = true
        page.generation++
        page.rebuilding = false
    }

    Component.onCompleted: EkycApp.stepOnePageStarted()

    Connections {
        target: page.state
        function onChanged() { Qt.callLater(page.rebuild) }
    }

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
                onBackPressed: page.state.back()
            }
            Repeater {
                model: [page.generation]
                Column {
                    x: Theme.margin
                    width: page.width - 2 * Theme.margin
                    spacing: 16

                    EKycEditTextPhoneNumber {
                        objectName: "phoneField"
                        width: parent.width
                        initialText: page.state.phoneNumber
                        errorText: page.state.phoneNumberError
                        onTextCallback: (text) => page.state.setPhoneNumber(text)
                        onEditTextLostFocus: {
                            if (!page.rebuilding)
                                page.state.validatePhoneNumber()
                        }
                    }
                    EKycEditText {
                        objectName: "idField"
                        width: parent.width
                        initialText: page.state.idNumber
                        errorText: page.state.idNumberError
                        title: "Nhập số CMND / CCCD"
                        subTitle: "Vui lòng nhập số CMND/ CCCD  9 hoặc 12 ký tự"
                        hintText: "187xxxxxxx"
                        inputKind: "number"
                        maxLength: 12
                        onTextCallback: (text) => page.state.setIdNumber(text)
                    }
                }
            }
            EKycButtonAction {
                objectName: "continueButton"
                x: Theme.margin
                width: page.width - 2 * Theme.margin
                title: "Tiếp tục"
                isEnabled: true
                isLoading: page.state.isLoading
                onActionPressed: page.state.onSubmit()
            }
        }
    }
}
