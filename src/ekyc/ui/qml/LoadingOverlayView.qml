import QtQuick
import Ekyc

// Whole-window loading overlay: grey at 40 % with a centred spinner; it takes
// every tap while shown (keys are held back by the window, see WindowHost).
Rectangle {
    objectName: "loadingOverlay"
    visible: EkycApp.overlay.visible
    color: Qt.rgba(0.5, 0.5, 0.5, 0.4)
    Accessible.role: Accessible.Indicator
    Accessible.name: "Đang tải"
    MouseArea {
        anchors.fill: parent
        preventStealing: true
        Accessible.ignored: true
    }
    EKycSpinner {
        anchors.centerIn: parent
        size: 40
        color: Theme.primary
    }
}
