import QtQuick
import Ekyc

// Whole-window loading overlay: grey at 40 % with a centred spinner; it takes
// every tap while shown (keys are held back by the window, see WindowHost),
// except taps on the way out a page named for it.
Rectangle {
    id: overlay
    objectName: "loadingOverlay"
    visible: EkycApp.overlay.visible
    color: Qt.rgba(0.5, 0.5, 0.5, 0.4)
    Accessible.role: Accessible.Indicator
    Accessible.name: "Đang tải"
    MouseArea {
        anchors.fill: parent
        preventStealing: true
        Accessible.ignored: true
        onPressed: (mouse) => {
            const way = EkycApp.overlay.escapeItem
            if (!way || !way.visible)
                return
            const p = overlay.mapToItem(way, mouse.x, mouse.y)
            if (p.x >= 0 && p.y >= 0 && p.x < way.width && p.y < way.height)
                mouse.accepted = false
        }
    }
    EKycSpinner {
        anchors.centerIn: parent
        size: 40
        color: Theme.primary
    }
}
