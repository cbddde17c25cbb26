import QtQuick
import Ekyc

// The small label above a picker's selector or field.
Text {
    textFormat: Text.PlainText
    color: Theme.textDark
    font.family: Theme.fontMedium
    font.weight: Font.Medium
    font.pixelSize: Theme.sp(13)
    wrapMode: Text.Wrap
}
