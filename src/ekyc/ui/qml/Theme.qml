pragma Singleton
import QtQuick
import Ekyc

// Colours and font names shared by every page and element.  The theme colour
// follows the host's configuration; the font names are mapped at start-up to
// fonts with full Vietnamese coverage.
QtObject {
    readonly property color primary: EkycApp.themeColor
    readonly property color grey: "#BDBDBD"
    readonly property color greyDark: "#8C8C8C"
    readonly property color textDark: "#333333"
    readonly property color fieldFill: "#F2F2F2"
    readonly property color error: "#E53935"
    readonly property color countdown: "#E53935"
    readonly property color background: "#FFFFFF"
    readonly property color disabledFill: Qt.rgba(0.62, 0.62, 0.62, 0.5)

    readonly property string fontRegular: "svn_gilroy"
    readonly property string fontMedium: "svn_gilroy_medium"
    readonly property string fontSemiBold: "svn_gilroy_semibold"

    readonly property int margin: 16
    readonly property int fieldHeight: 48
    readonly property int radius: 8

    // The medium family is a medium-weight face: weight 400 on it draws medium.
    function mediumWeight(w) {
        return w <= 400 ? Font.Medium : w
    }
}
