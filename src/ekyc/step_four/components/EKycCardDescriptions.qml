import QtQuick
import Ekyc

// The description entries of a card: each with its icon and title, then one
// bullet line per text of its content, then a 16-point gap.
Column {
    id: root
    property var entries: []

    Repeater {
        model: root.entries || []
        Column {
            id: entry
            required property var modelData
            width: root.width
            bottomPadding: 16
            spacing: 4
            Row {
                width: parent.width
                spacing: 8
                Image {
                    width: 16; height: 16
                    sourceSize: Qt.size(32, 32)
                    source: "../../assets/images/zqb_icon.svg"
                    Accessible.ignored: true
                }
                EKycMediumText {
                    width: parent.width - 24
                    text: entry.modelData.title || ""
                    fontWeight: 700
                }
            }
            Repeater {
                model: entry.modelData.content || []
                EKycStepFourTitleContentWithDot {
                    required property var modelData
                    width: entry.width
                    x: 8
                    title: String(modelData)
                }
            }
        }
    }
}
