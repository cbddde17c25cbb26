import QtQuick
import Ekyc

// Phone-number field: fixed label and hint, at most 10 digits, and a line with
// the digits still allowed.  The error shown is always the current error input.
Rectangle {
    id: root
    property string initialText
    property string errorText
    // Digits still allowed; starts from the initial text, then kept here.
    property int remaining: 10
    readonly property alias text: box.text
    readonly property bool fieldFocused: box.input.activeFocus
    property int enterKeyType: Qt.EnterKeyDefault
    readonly property alias input: box.input
    signal textCallback(string text)
    signal editTextLostFocus()
    // Return was pressed in the field.
    signal accepted()

    color: "white"
    width: parent ? parent.width : 300
    implicitHeight: column.implicitHeight

    Component.onCompleted: {
        box.text = root.initialText
        root.remaining = 10 - root.initialText.length
    }

    Column {
        id: column
        width: root.width
        spacing: 6
        EKycMediumText {
            objectName: "title"
            width: parent.width
            text: "Nhập số điện thoại"
        }
        EKycFieldBox {
            id: box
            objectName: "box"
            width: parent.width
            hasError: root.errorText.length > 0
            hintText: "09xx xxx xxx"
            maxLength: 10
            inputKind: "phone"
            accessibleName: "Nhập số điện thoại"
            enterKeyType: root.enterKeyType
            onAccepted: root.accepted()
            onEdited: (text) => {
                if (text.length >= 11)
                    return
                root.remaining = 10 - text.length
                root.textCallback(text)
            }
            Connections {
                target: box.input
                function onActiveFocusChanged() {
                    if (!box.input.activeFocus)
                        root.editTextLostFocus()
                }
            }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "error"
            width: parent.width
            visible: root.errorText.length > 0
            text: root.errorText
            color: Theme.error
            font.family: Theme.fontRegular
            font.pixelSize: Theme.sp(12)
            wrapMode: Text.Wrap
        }
        Text {
            textFormat: Text.PlainText
            objectName: "count"
            width: parent.width
            text: "Còn lại " + root.remaining + "/10 số"
            color: Theme.greyDark
            font.family: Theme.fontRegular
            font.pixelSize: Theme.sp(12)
        }
    }
}
