pragma Singleton
import QtQuick
import Ekyc

// Colours, sizes and font names shared by every page and element.  The theme
// colour follows the host's configuration; the font names are mapped at
// start-up to fonts with full Vietnamese coverage.
//
// Text sizes: always `font.pixelSize: Theme.sp(n)` with n the size at normal
// text, so that every text follows the system's text size setting.
// Text colours reach 4.5:1 against the background they are drawn on (white
// unless named otherwise).
QtObject {
    // The host's theme colour: circles, lines, outlines.
    readonly property color primary: EkycApp.themeColor
    // Its nearest shade that reaches 4.5:1 with white: texts in the theme
    // colour on white, and filled buttons with white text.
    readonly property color primaryText: EkycApp.themeTextColor
    // Lines, outlines, unreached steps, a disabled link: never body text.
    readonly property color grey: "#BDBDBD"
    // Secondary text on white (4.5:1).
    readonly property color greyDark: "#767676"
    // Hints inside the grey field box (4.5:1 on fieldFill).
    readonly property color hint: "#6E6E6E"
    readonly property color textDark: "#333333"
    readonly property color fieldFill: "#F2F2F2"
    // Error texts and outlines (4.5:1 on white).
    readonly property color error: "#DC3733"
    readonly property color countdown: "#DC3733"
    readonly property color background: "#FFFFFF"
    readonly property color disabledFill: Qt.rgba(0.62, 0.62, 0.62, 0.5)
    // Notice boxes at 70 %: white text reaches 4.5:1 even over a white page.
    readonly property color noticeError: Qt.rgba(0xB2 / 255, 0, 0, 0.7)
    readonly property color noticePlain: Qt.rgba(0, 0, 0, 0.7)

    readonly property string fontRegular: "svn_gilroy"
    readonly property string fontMedium: "svn_gilroy_medium"
    readonly property string fontSemiBold: "svn_gilroy_semibold"

    readonly property int margin: 16
    readonly property int fieldHeight: 48
    readonly property int radius: 8
    // Smallest side of anything a finger taps (EKycTapArea enlarges to it).
    readonly property int touchMin: 44

    // The system's text size factor (1 = normal, 1.3 = 130 %).
    readonly property real fontScale: EkycApp.fontScale
    // A text size given at normal scale, in pixels at the current scale.
    function sp(size) {
        return Math.round(size * fontScale)
    }

    // Text colour on a coloured fill: white where it reads at 4.5:1, else
    // the dark text colour.
    function textOn(fill) {
        return EkycApp.contrast("white", fill) >= 4.5 ? "white" : textDark
    }

    // The medium family is a medium-weight face: weight 400 on it draws medium.
    function mediumWeight(w) {
        return w <= 400 ? Font.Medium : w
    }
}
