import QtQuick
import Ekyc

// The text fields of a page, made afresh each time the page's state object
// notifies its listeners (its changed() signal): text fields take their text
// and error only when they are created, so fresh ones show the state as it is
// now.  The new fields come on the next turn of the loop, after the
// notification; `renewing` is true while the old ones go, so their loss of
// focus is not taken for the user leaving a field.  The field being edited
// (by objectName) gets the keyboard back in its fresh copy, so moving on with
// Tab or Return survives the rebuild.
Item {
    id: root
    required property QtObject notifier
    property Component fields
    property bool renewing: false

    height: loader.height

    // objectName of the field holding the keyboard, "" when none does.
    function focusedField(item) {
        if (!item)
            return ""
        if (item.fieldFocused === true && item.objectName.length > 0)
            return item.objectName
        for (let i = 0; i < item.children.length; ++i) {
            const name = root.focusedField(item.children[i])
            if (name.length > 0)
                return name
        }
        return ""
    }
    function findField(item, name) {
        if (!item)
            return null
        if (item.objectName === name && item.input !== undefined)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = root.findField(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    function renew() {
        const editing = root.focusedField(loader.item)
        root.renewing = true
        loader.sourceComponent = null
        loader.sourceComponent = root.fields
        root.renewing = false
        if (editing.length > 0) {
            const field = root.findField(loader.item, editing)
            if (field)
                field.input.forceActiveFocus()
        }
    }

    Connections {
        target: root.notifier
        function onChanged() { Qt.callLater(root.renew) }
    }

    Loader {
        id: loader
        width: root.width
        sourceComponent: root.fields
    }
}
