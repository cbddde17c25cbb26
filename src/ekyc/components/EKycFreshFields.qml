import QtQuick
import Ekyc

// The text fields of a page, made afresh each time the page's state object
// notifies its listeners (its changed() signal): text fields take their text
// and error only when they are created, so fresh ones show the state as it is
// now.  The new fields come on the next turn of the loop, after the
// notification; `renewing` is true while the old ones go, so their loss of
// focus is not taken for the user leaving a field.
Item {
    id: root
    required property QtObject notifier
    property Component fields
    property bool renewing: false

    height: loader.height

    function renew() {
        root.renewing = true
        loader.sourceComponent = null
        loader.sourceComponent = root.fields
        root.renewing = false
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
