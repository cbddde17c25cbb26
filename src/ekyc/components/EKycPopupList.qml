import QtQuick
import QtQuick.Controls.Basic
import Ekyc

// The open list of the drop-down: every entry by its title.
Popup {
    id: popup
    property Item anchorItem
    property var entries: []
    signal picked(var index)

    objectName: "dropDownList"
    y: anchorItem ? anchorItem.height + 2 : 0
    width: anchorItem ? anchorItem.width : 200
    height: Math.min(list.contentHeight + 8, 280)
    padding: 4
    // Kept inside the window: near the bottom edge the list moves up over its field.
    margins: 8
    modal: true
    dim: false
    onClosed: if (!chosenOne) popup.picked(undefined)
    onAboutToShow: chosenOne = false
    property bool chosenOne: false

    background: Rectangle {
        radius: Theme.radius
        color: "white"
        border.color: Theme.grey
    }
    contentItem: ListView {
        id: list
        clip: true
        model: popup.entries
        delegate: Rectangle {
            id: row
            required property var modelData
            required property int index
            objectName: "dropDownEntry_" + index
            width: ListView.view.width
            height: Math.max(Theme.touchMin, entryText.implicitHeight + 12)
            color: rowMouse.pressed ? Theme.fieldFill : "white"
            EKycMediumText {
                id: entryText
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                verticalAlignment: Text.AlignVCenter
                text: row.modelData ? row.modelData.title : ""
            }
            EKycTapArea {
                id: rowMouse
                role: Accessible.ListItem
                name: entryText.text
                onActivated: {
                    popup.chosenOne = true
                    popup.picked(row.modelData ? row.modelData.index : row.index)
                    popup.close()
                }
            }
        }
    }
}
