import QtQuick
import Ekyc

// Place-of-issue row: label and value in a box of the screen width minus 96,
// so that a long place wraps.
EKycLabelInfo {
    property real screenWidth: Window.width
    width: Math.max(0, screenWidth - 96)
}
