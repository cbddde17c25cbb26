import QtQuick
import Ekyc

// Six grey boxes showing the typed code over an invisible field that takes the
// input (digits, at most 6, no visible caret).
Item {
    id: root
    property string code
    property alias input: field
    signal codeChanged2(string text)

    implicitWidth: boxes.implicitWidth
    implicitHeight: 48

    Row {
        id: boxes
        spacing: 8
        anchors.horizontalCenter: parent.horizontalCenter
        Repeater {
            model: 6
            Rectangle {
                required property int index
                objectName: "otpBox_" + index
                width: 45; height: 48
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
                    font.pixelSize: 22
                }
            }
        }
    }

    TextInput {
        id: field
        objectName: "otpInput"
        anchors.fill: boxes
        maximumLength: 6
        inputMethodHints: Qt.ImhDigitsOnly
        color: "transparent"
        selectionColor: "transparent"
        selectedTextColor: "transparent"
        cursorVisible: false
        cursorDelegate: Item {}
        onTextChanged: root.codeChanged2(field.text)
        onActiveFocusChanged: if (activeFocus) field.cursorPosition = field.text.length
    }
    MouseArea {
        anchors.fill: boxes
        onClicked: field.forceActiveFocus()
    }
}
