import QtQuick
import QtQuick.Controls.Basic
import Ekyc

// The filled light-grey box shared by the text fields.  The outline is red when
// the field has no focus and an error is shown, white otherwise.
Rectangle {
    id: root
    property bool hasError: false
    property string hintText
    property int maxLength: 200
    // "text", "number" or "phone": the keyboard asked from the system.
    property string inputKind: "text"
    property alias input: field
    property alias text: field.text
    signal edited(string text)

    implicitHeight: Theme.fieldHeight
    radius: Theme.radius
    color: Theme.fieldFill
    border.width: 1
    border.color: (root.hasError && !field.activeFocus) ? Theme.error : "white"

    TextInput {
        id: field
        objectName: "input"
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        verticalAlignment: TextInput.AlignVCenter
        clip: true
        enabled: root.enabled
        maximumLength: root.maxLength
        selectByMouse: true
        color: Theme.textDark
        selectionColor: Theme.primary
        font.family: Theme.fontMedium
        font.weight: Font.Medium
        font.pixelSize: 16
        inputMethodHints: root.inputKind === "number" ? Qt.ImhDigitsOnly
                        : root.inputKind === "phone" ? Qt.ImhDialableCharactersOnly
                        : Qt.ImhNone
        onTextEdited: root.edited(field.text)

        // Copy, cut, paste and select-all on a right click or a long press.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            onClicked: menu.popup()
        }
        TapHandler {
            acceptedButtons: Qt.LeftButton
            onLongPressed: menu.popup()
        }
        Menu {
            id: menu
            objectName: "editMenu"
            MenuItem { objectName: "menuCut"; text: "Cut"; enabled: field.selectedText.length > 0; onTriggered: field.cut() }
            MenuItem { objectName: "menuCopy"; text: "Copy"; enabled: field.selectedText.length > 0; onTriggered: field.copy() }
            MenuItem { objectName: "menuPaste"; text: "Paste"; enabled: field.canPaste; onTriggered: field.paste() }
            MenuItem { objectName: "menuSelectAll"; text: "Select all"; enabled: field.text.length > 0; onTriggered: field.selectAll() }
        }

        Text {
            textFormat: Text.PlainText
            objectName: "hint"
            anchors.fill: parent
            verticalAlignment: Text.AlignVCenter
            visible: field.text.length === 0
            text: root.hintText
            color: Theme.greyDark
            font: field.font
            elide: Text.ElideRight
        }
    }
}
