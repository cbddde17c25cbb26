import QtQuick
import Ekyc

// The filled light-grey box shared by the text fields.  The outline is red when
// the field has no focus and an error is shown, white otherwise.  Fields for
// numbers and phone numbers take digits only (DigitsValidator); Tab moves on
// to the next field and Return reports `accepted` (the page decides: next
// field or submit).
Rectangle {
    id: root
    property bool hasError: false
    property string hintText
    property int maxLength: 200
    // "text", "number" or "phone": the keyboard asked from the system;
    // "number" and "phone" accept digits only.
    property string inputKind: "text"
    readonly property bool digitsOnly: root.inputKind === "number" || root.inputKind === "phone"
    // Read out by screen readers: the field's label.
    property string accessibleName
    // Key shown on the virtual keyboard's enter key (Qt.EnterKeyNext, Qt.EnterKeyDone, ...).
    property int enterKeyType: Qt.EnterKeyDefault
    property alias input: field
    property alias text: field.text
    signal edited(string text)
    signal accepted()

    // A long hint wraps and the box grows with it.
    implicitHeight: Math.max(Theme.fieldHeight, field.contentHeight + 24, hint.visible ? hint.implicitHeight + 24 : 0)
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
        activeFocusOnTab: true
        // Digit fields count digits in their validator.
        maximumLength: root.digitsOnly ? 32767 : root.maxLength
        validator: root.digitsOnly ? digits : null
        selectByMouse: true
        color: Theme.textDark
        selectionColor: Theme.primary
        font.family: Theme.fontMedium
        font.weight: Font.Medium
        font.pixelSize: Theme.sp(16)
        inputMethodHints: root.inputKind === "number" ? Qt.ImhDigitsOnly
                        : root.inputKind === "phone" ? Qt.ImhDialableCharactersOnly
                        : Qt.ImhNone
        EnterKey.type: root.enterKeyType
        Accessible.role: Accessible.EditableText
        Accessible.name: root.accessibleName.length > 0 ? root.accessibleName : root.hintText
        Accessible.description: root.hintText
        // A key the validator turns away still reports an edit, with the
        // text unchanged; only edits that changed it are passed on.  (The
        // edit is reported before textChanged, which then updates shownText.)
        property string shownText
        onTextChanged: field.shownText = field.text
        onTextEdited: {
            if (field.text !== field.shownText)
                root.edited(field.text)
        }
        onAccepted: root.accepted()

        DigitsValidator {
            id: digits
            maximum: root.maxLength
        }
        EKycEditMenu {
            target: field
        }
        Text {
            id: hint
            textFormat: Text.PlainText
            objectName: "hint"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: field.text.length === 0
            text: root.hintText
            color: Theme.hint
            font: field.font
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
    }
}
