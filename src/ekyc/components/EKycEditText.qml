import QtQuick
import Ekyc

// General text field.  The initial text and the error are taken when the
// element is created; screens give it a fresh identity each time their state
// notifies (see EKycFreshFields), so it shows the current state.  Typing hides
// the error at once.
Column {
    id: root
    property string initialText
    property string title
    property string subTitle
    property string hintText
    property string errorText
    property int maxLength: 200
    property string inputKind: "text"
    // Error currently drawn; cleared by the first change of the text.
    property string shownError
    readonly property alias text: box.text
    readonly property bool fieldFocused: box.input.activeFocus
    // Enter key of the virtual keyboard (Qt.EnterKeyNext when Return moves on).
    property int enterKeyType: Qt.EnterKeyDefault
    readonly property alias input: box.input
    signal textCallback(string text)
    signal editTextLostFocus()
    // Return was pressed in the field.
    signal accepted()

    spacing: 6
    width: parent ? parent.width : implicitWidth

    Component.onCompleted: {
        box.text = root.initialText
        root.shownError = root.errorText
    }

    EKycMediumText {
        objectName: "title"
        width: root.width
        visible: root.title.length > 0
        text: root.title
    }
    EKycFieldBox {
        id: box
        objectName: "box"
        width: root.width
        enabled: root.enabled
        hasError: root.shownError.length > 0
        hintText: root.hintText
        maxLength: root.maxLength
        inputKind: root.inputKind
        accessibleName: root.title
        enterKeyType: root.enterKeyType
        onAccepted: root.accepted()
        onEdited: (text) => {
            root.shownError = ""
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
        width: root.width
        visible: root.shownError.length > 0
        text: root.shownError
        color: Theme.error
        font.family: Theme.fontRegular
        font.pixelSize: Theme.sp(12)
        wrapMode: Text.Wrap
    }
    Text {
        textFormat: Text.PlainText
        objectName: "subTitle"
        width: root.width
        visible: root.shownError.length === 0 && root.subTitle.length > 0
        text: root.subTitle
        color: Theme.greyDark
        font.family: Theme.fontRegular
        font.pixelSize: Theme.sp(12)
        wrapMode: Text.Wrap
    }
}
