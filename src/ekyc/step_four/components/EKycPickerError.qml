import QtQuick
import Ekyc

// The error line under a picker's selector; keeps its height when empty, so
// side-by-side columns stay aligned.
Text {
    property bool shown: false
    textFormat: Text.PlainText
    text: shown ? "Vui lòng nhập trường này" : " "
    color: Theme.error
    font.family: Theme.fontRegular
    font.pixelSize: Theme.sp(12)
    wrapMode: Text.Wrap
}
