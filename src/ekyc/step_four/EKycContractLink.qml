import QtQuick
import Ekyc

// A link inside the texts of the contract confirmation: theme colour,
// underlined, a tap area of at least 44 points, read out as a link.
Text {
    id: link
    signal activated()
    // Wraps within its line when it is longer (narrow screens, large text).
    width: parent ? Math.min(implicitWidth, parent.width) : implicitWidth
    // A line of links is a full tap target high, so the areas of links on
    // neighbouring lines do not overlap.
    height: Math.max(implicitHeight, Theme.touchMin)
    verticalAlignment: Text.AlignVCenter
    textFormat: Text.PlainText
    font.family: Theme.fontSemiBold
    font.weight: Font.DemiBold
    font.pixelSize: Theme.sp(15)
    font.underline: true
    wrapMode: Text.Wrap
    EKycTapArea {
        objectName: "tapArea"
        role: Accessible.Link
        name: link.text.trim()
        onActivated: link.activated()
    }
}
