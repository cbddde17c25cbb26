import QtQuick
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
