import QtQuick
import Ekyc

// A title-value row of step four: a bold bullet (unless hideDot), the title,
// " (*)" in red when required, then the value in bold.  The value goes on the
// next line when the row is too narrow for both.
Item {
    id: root
    property string title
    property string content
    property bool isRequired: false
    property bool hideDot: false

    implicitHeight: flow.implicitHeight
    height: implicitHeight

    Accessible.role: Accessible.StaticText
    Accessible.name: (root.title + (root.isRequired ? " (bắt buộc)" : "") + " " + root.content).trim()

    Text {
        id: dot
        objectName: "dot"
        visible: !root.hideDot
        textFormat: Text.PlainText
        text: "•"
        color: Theme.textDark
        font.family: Theme.fontSemiBold
        font.weight: Font.Bold
        font.pixelSize: Theme.sp(14)
        Accessible.ignored: true
    }
    // The texts' widths on one line, to tell whether they fit side by side.
    Text {
        id: titleNatural
        visible: false
        textFormat: Text.PlainText
        text: root.title
        font: titleText.font
    }
    Text {
        id: contentNatural
        visible: false
        textFormat: Text.PlainText
        text: root.content
        font.family: Theme.fontSemiBold
        font.weight: Font.Bold
        font.pixelSize: Theme.sp(14)
    }
    Flow {
        id: flow
        x: root.hideDot ? 0 : dot.implicitWidth + 8
        width: root.width - x
        spacing: 4
        Text {
            id: titleText
            objectName: "title"
            width: Math.min(titleNatural.implicitWidth + 1, flow.width)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            text: root.title
            color: Theme.textDark
            font.family: Theme.fontMedium
            font.weight: Font.Normal
            font.pixelSize: Theme.sp(14)
            Accessible.ignored: true
        }
        Text {
            objectName: "required"
            visible: root.isRequired
            textFormat: Text.PlainText
            text: "(*)"
            color: Theme.error
            font.family: Theme.fontMedium
            font.pixelSize: Theme.sp(12)
            Accessible.ignored: true
        }
        Text {
            objectName: "content"
            visible: root.content.length > 0
            width: Math.min(contentNatural.implicitWidth + 1, flow.width)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            text: root.content
            color: Theme.textDark
            font.family: Theme.fontSemiBold
            font.weight: Font.Bold
            font.pixelSize: Theme.sp(14)
            Accessible.ignored: true
        }
    }
}
