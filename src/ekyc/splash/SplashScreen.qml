import QtQuick
import Ekyc

// Route "/": draws nothing; on start it hands the camera list on and installs
// the handler of the host's configuration, which then opens the first screen.
Item {
    id: page
    objectName: "splashScreen"
    Component.onCompleted: EkycApp.splashStarted(page)
}
