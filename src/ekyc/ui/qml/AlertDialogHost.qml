import QtQuick
import Ekyc

// Draws the open alert dialogs, newest on top: a dimmed barrier and a white
// card with the title, the paragraphs and the actions.  The actions keep their
// order: in one row at the right when they fit, else one under the other,
// each the card's width, the first on top.
Item {
    id: host
    visible: EkycApp.alerts.isOpen

    Repeater {
        model: EkycApp.alerts.dialogs
        Item {
            id: dialog
            required property var modelData
            objectName: dialog.modelData.key
            anchors.fill: parent

            Rectangle {
                anchors.fill: parent
                color: "black"
                opacity: 0.4
                // Modal: taps outside do nothing.
                MouseArea {
                    anchors.fill: parent
                    Accessible.ignored: true
                }
            }
            Rectangle {
                id: card
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 420)
                // Taller than the screen (large text): the card scrolls.
                height: Math.min(content.implicitHeight + 40, dialog.height - 48)
                radius: 12
                color: "white"
                Accessible.role: Accessible.Dialog
                Accessible.name: dialog.modelData.title

                Flickable {
                    anchors.fill: parent
                    anchors.margins: 20
                    contentHeight: content.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true

                    Column {
                        id: content
                        width: parent.width
                        spacing: 12

                        Text {
                            textFormat: Text.PlainText
                            objectName: "dialogTitle"
                            width: parent.width
                            text: dialog.modelData.title
                            color: Theme.textDark
                            font.family: Theme.fontSemiBold
                            font.weight: Font.DemiBold
                            font.pixelSize: Theme.sp(18)
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                        }
                        Repeater {
                            model: dialog.modelData.paragraphs
                            Text {
                                textFormat: Text.PlainText
                                required property string modelData
                                required property int index
                                objectName: "dialogText_" + index
                                width: content.width
                                text: modelData
                                color: Theme.textDark
                                font.family: Theme.fontRegular
                                font.pixelSize: Theme.sp(15)
                                lineHeight: 1.15
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap
                            }
                        }
                        Item {
                            id: actions
                            objectName: "dialogActions"
                            width: content.width
                            height: grid.height
                            // Width of the actions side by side.
                            property real rowWidth: 0
                            readonly property bool stacked: actions.rowWidth > actions.width

                            function measure() {
                                let total = 0
                                for (let i = 0; i < actionRepeater.count; ++i) {
                                    const item = actionRepeater.itemAt(i)
                                    if (item)
                                        total += item.naturalWidth
                                }
                                actions.rowWidth = total + grid.spacing * Math.max(0, actionRepeater.count - 1)
                            }

                            Grid {
                                id: grid
                                anchors.right: parent.right
                                columns: actions.stacked ? 1 : Math.max(1, actionRepeater.count)
                                spacing: 8
                                Repeater {
                                    id: actionRepeater
                                    model: dialog.modelData.actions
                                    onItemAdded: actions.measure()
                                    onItemRemoved: actions.measure()
                                    Rectangle {
                                        id: action
                                        required property string modelData
                                        required property int index
                                        readonly property real naturalWidth: Math.max(actionText.implicitWidth + 24, 72)
                                        objectName: dialog.modelData.key + "_action_" + index
                                        width: actions.stacked ? actions.width : action.naturalWidth
                                        height: Math.max(Theme.touchMin, actionText.implicitHeight + 12)
                                        radius: 6
                                        color: actionMouse.pressed ? Theme.fieldFill : "transparent"
                                        onNaturalWidthChanged: actions.measure()
                                        Text {
                                            id: actionText
                                            textFormat: Text.PlainText
                                            anchors.verticalCenter: parent.verticalCenter
                                            x: 12
                                            width: parent.width - 24
                                            horizontalAlignment: actions.stacked ? Text.AlignRight : Text.AlignHCenter
                                            wrapMode: Text.Wrap
                                            text: action.modelData
                                            color: Theme.primaryText
                                            font.family: Theme.fontSemiBold
                                            font.weight: Font.DemiBold
                                            font.pixelSize: Theme.sp(15)
                                            Accessible.ignored: true
                                        }
                                        EKycTapArea {
                                            id: actionMouse
                                            name: action.modelData
                                            onActivated: EkycApp.alerts.choose(dialog.modelData.id, action.index)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
