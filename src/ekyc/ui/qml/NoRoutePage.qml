import QtQuick
import Ekyc

// Page of the generator for a name it does not know.
Rectangle {
    id: page
    property string askedName
    color: Theme.background
    Text {
        textFormat: Text.PlainText
        objectName: "noRouteText"
        anchors.centerIn: parent
        width: parent.width - 32
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: "No route defined for " + page.askedName
        font.family: Theme.fontRegular
        font.pixelSize: Theme.sp(14)
        color: Theme.textDark
    }
}
