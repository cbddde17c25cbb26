import QtQuick
import Ekyc

// Draws the open alert dialogs, newest on top: a dimmed barrier and a white
// card with the title, the paragraphs and the actions in a row.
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
                MouseArea { anchors.fill: parent }   // modal: taps outside do nothing
            }
            Rectangle {
                id: card
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 420)
                height: content.implicitHeight + 40
                radius: 12
                color: "white"

                Column {
                    id: content
                    x: 20; y: 20
                    width: card.width - 40
                    spacing: 12

                    Text {
                        textFormat: Text.PlainText
                        objectName: "dialogTitle"
                        width: parent.width
                        text: dialog.modelData.title
                        color: Theme.textDark
                        font.family: Theme.fontSemiBold
                        font.weight: Font.DemiBold
                        font.pixelSize: 18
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
                            font.pixelSize: 15
                            lineHeight: 1.15
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                        }
                    }
                    Flow {
                        width: parent.width
                        spacing: 8
                        layoutDirection: Qt.RightToLeft
                        Repeater {
                            model: dialog.modelData.actions
                            Rectangle {
                                id: action
                                required property string modelData
                                required property int index
                                objectName: dialog.modelData.key + "_action_" + index
                                width: Math.max(actionText.implicitWidth + 24, 72)
                                height: 40
                                radius: 6
                                color: actionMouse.pressed ? Theme.fieldFill : "transparent"
                                Text {
                                    id: actionText
                                    textFormat: Text.PlainText
                                    anchors.centerIn: parent
                                    text: action.modelData
                                    color: Theme.primary
                                    font.family: Theme.fontSemiBold
                                    font.weight: Font.DemiBold
                                    font.pixelSize: 15
                                }
                                MouseArea {
                                    id: actionMouse
                                    anchors.fill: parent
                                    onClicked: EkycApp.alerts.choose(dialog.modelData.id, action.index)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
