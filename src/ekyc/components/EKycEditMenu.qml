import QtQuick
import QtQuick.Controls.Basic
import Ekyc

// The copy and paste menu of a text field, in Vietnamese: opened by a long
// press or a right click.  Put it inside the TextInput or TextEdit it serves:
//
//     TextInput { id: field; ...; EKycEditMenu { target: field } }
Item {
    id: root
    // A TextInput or TextEdit.
    required property Item target
    readonly property bool editable: !root.target.readOnly && root.target.enabled

    anchors.fill: parent

    function open() {
        menu.popup()
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        // Part of the field, which screen readers already name.
        Accessible.ignored: true
        onClicked: root.open()
    }
    // The long press is handled on the field itself: a handler on this item,
    // which lies over the field, would keep the field from taking the focus.
    Component {
        id: longPress
        TapHandler {
            acceptedButtons: Qt.LeftButton
        }
    }
    Component.onCompleted: {
        const handler = longPress.createObject(root.target)
        handler.longPressed.connect(root.open)
    }
    Menu {
        id: menu
        objectName: "editMenu"
        MenuItem {
            objectName: "menuCut"; text: "Cắt"
            enabled: root.editable && root.target.selectedText.length > 0
            onTriggered: root.target.cut()
        }
        MenuItem {
            objectName: "menuCopy"; text: "Sao chép"
            enabled: root.target.selectedText.length > 0
            onTriggered: root.target.copy()
        }
        MenuItem {
            objectName: "menuPaste"; text: "Dán"
            enabled: root.editable && root.target.canPaste
            onTriggered: root.target.paste()
        }
        MenuItem {
            objectName: "menuSelectAll"; text: "Chọn tất cả"
            enabled: root.target.text.length > 0
            onTriggered: root.target.selectAll()
        }
    }
}
