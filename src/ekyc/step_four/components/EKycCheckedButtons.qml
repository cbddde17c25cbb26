import QtQuick
import Ekyc

// A row of choice buttons, one per entry (EKycCheckedButtonModel values or
// plain {index, name, tag} objects).  The button whose position equals
// selectedIndex is selected (-1: none); a tap selects it at once and reports
// the entry.  A new selectedIndex from the page replaces the shown choice.
Flow {
    id: root
    property var buttons: []
    property int selectedIndex: -1
    signal selected(var entry)

    // The choice shown: follows selectedIndex, and each tap.
    property int shownIndex: root.selectedIndex
    onSelectedIndexChanged: root.shownIndex = root.selectedIndex

    spacing: 20

    Repeater {
        model: root.buttons
        EKycCheckedButton {
            required property var modelData
            required property int index
            objectName: root.objectName + "_" + index
            name: modelData.name
            selected: index === root.shownIndex
            onTapped: {
                root.shownIndex = modelData.index
                root.selected(modelData)
            }
        }
    }
}
