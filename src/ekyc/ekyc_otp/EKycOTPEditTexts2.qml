import QtQuick
import Ekyc

// Six grey boxes showing the typed code over an invisible field that takes the
// input (digits only, at most 6, no visible caret).  The boxes are 45 by 48
// points, 8 apart, and narrower when the width given is less than 310.  A focus
// scope: giving it the focus gives the field the keyboard.
FocusScope {
    id: root
    property string code
    property alias input: field
    signal codeChanged2(string text)
    // Return pressed in the field.
    signal accepted()

    readonly property real boxSpacing: 8
    readonly property real boxWidth: Math.min(45, (root.width - 5 * root.boxSpacing) / 6)

    implicitWidth: 6 * 45 + 5 * root.boxSpacing
    implicitHeight: 48

    Row {
        id: boxes
        spacing: root.boxSpacing
        anchors.horizontalCenter: parent.horizontalCenter
        Repeater {
            model: 6
            Rectangle {
                required property int index
                objectName: "otpBox_" + index
                width: root.boxWidth; height: 48
                radius: 6
                color: Theme.fieldFill
                border.width: field.activeFocus && index === Math.min(root.code.length, 5) ? 1 : 0
                border.color: Theme.primary
                Text {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: index < root.code.length ? root.code.charAt(index) : ""
                    color: Theme.textDark
                    font.family: Theme.fontSemiBold
                    font.weight: Font.DemiBold
                    font.pixelSize: Theme.sp(22)
                    Accessible.ignored: true
                }
            }
        }
    }

    TextInput {
        id: field
        objectName: "otpInput"
        anchors.fill: boxes
        focus: true
        activeFocusOnTab: true
        validator: DigitsValidator { maximum: 6 }
        inputMethodHints: Qt.ImhDigitsOnly
        EnterKey.type: Qt.EnterKeyDone
        color: "transparent"
        selectionColor: "transparent"
        selectedTextColor: "transparent"
        cursorVisible: false
        cursorDelegate: Item {}
        Accessible.role: Accessible.EditableText
        Accessible.name: "Mã OTP"
        Accessible.description: "6 chữ số"
        onTextChanged: root.codeChanged2(field.text)
        onAccepted: root.accepted()
        selectByMouse: false
        // The caret stays at the end: the boxes show no caret to place.
        onActiveFocusChanged: if (activeFocus) field.cursorPosition = field.text.length
        onCursorPositionChanged: if (field.selectedText.length === 0 && field.cursorPosition !== field.text.length) field.cursorPosition = field.text.length
        EKycEditMenu {
            target: field
        }
    }
}
