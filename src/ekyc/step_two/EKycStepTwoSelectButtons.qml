import QtQuick
import Ekyc

// The length buttons: one per length group of the last search, in order; the
// selected one is filled in the theme colour, the others are outlined in grey.
Flow {
    id: root
    // Entries {id, name, value}.
    property var buttons: []
    property int selectedId: 0
    signal buttonTapped(int id)

    spacing: 8
    visible: root.buttons.length > 0

    Repeater {
        model: root.buttons
        Rectangle {
            id: button
            required property var modelData
            readonly property bool selected: button.modelData.id === root.selectedId
            objectName: "lengthButton_" + button.modelData.id
            width: label.implicitWidth + 24
            height: Math.max(44, label.implicitHeight + 16)
            radius: Theme.radius
            color: button.selected ? Theme.primary : "white"
            border.width: button.selected ? 0 : 1
            border.color: Theme.grey
            Accessible.role: Accessible.RadioButton
            Accessible.name: label.text
            Accessible.checkable: true
            Accessible.checked: button.selected
            Accessible.onPressAction: root.buttonTapped(button.modelData.id)
            Text {
                id: label
                objectName: "label"
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: button.modelData.name
                color: button.selected ? "white" : Theme.textDark
                font.family: Theme.fontMedium
                font.weight: Font.Medium
                font.pixelSize: Theme.sp(14)
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.buttonTapped(button.modelData.id)
            }
        }
    }
}
