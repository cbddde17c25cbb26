import QtQuick
import Ekyc

// A web page inside the module.  With `embedded` the system's web engine draws
// it (EKycWebEngineView: JavaScript on, media only on a user action, an
// off-the-record profile, every navigation asked of `policy.allowNavigation`).
// Otherwise (simulated web view: tests, shots, the headless demo) a quiet box
// stands in for the page.  The address is never shown or logged: it may carry
// the session token.
Item {
    id: root
    property string url
    property bool embedded: false
    // An object with allowNavigation(url) -> bool.
    property QtObject policy
    property string accessibleName
    // Title of the loaded page (embedded only).
    readonly property string title: loader.item && root.embedded ? loader.item.title : ""
    readonly property Item engineView: root.embedded ? loader.item : null
    // Made only when a real view is drawn: the web engine is loaded on first use.
    readonly property Component engineComponent: root.embedded ? Qt.createComponent("EKycWebEngineView.qml") : null

    Accessible.role: Accessible.Document
    Accessible.name: root.accessibleName

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: root.embedded ? root.engineComponent : simulated
        onLoaded: {
            if (root.embedded) {
                item.policy = Qt.binding(() => root.policy)
                item.address = Qt.binding(() => root.url)
            }
        }
    }

    Component {
        id: simulated
        Item {
            objectName: "simulatedWebPage"
            Column {
                anchors.fill: parent
                anchors.margins: 16
                spacing: 10
                Repeater {
                    model: 8
                    Rectangle {
                        required property int index
                        width: index === 0 ? parent.width * 0.6 : index % 3 === 2 ? parent.width * 0.7 : parent.width
                        height: index === 0 ? 14 : 8
                        radius: 4
                        color: index === 0 ? Theme.grey : Theme.fieldFill
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
