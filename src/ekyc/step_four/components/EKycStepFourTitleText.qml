import QtQuick
import Ekyc

// Section title of step four: one bold line in the theme colour.
Text {
    textFormat: Text.PlainText
    color: Theme.primaryText
    font.family: Theme.fontSemiBold
    font.weight: Font.Bold
    font.pixelSize: Theme.sp(14)
    wrapMode: Text.Wrap
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
