import QtQuick
import Ekyc

// The partner logo, centred, in a box whose height follows the logo ratio.
Item {
    id: root
    // 0 lets the banner compute its height from the screen width.
    property real givenHeight: 0
    property real screenWidth: Window.width > 0 ? Window.width : width
    readonly property string logo: EkycApp.logo

    width: parent ? parent.width : screenWidth
    height: root.givenHeight !== 0 ? root.givenHeight
          : (root.logo.length > 0 ? EkycApp.bannerHeight(root.screenWidth) : 0)

    Image {
        objectName: "logo"
        anchors.centerIn: parent
        width: parent.width
        height: parent.height
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        source: root.logo
        visible: root.logo.length > 0
        Accessible.role: Accessible.Graphic
        Accessible.name: "Logo"
    }
}
