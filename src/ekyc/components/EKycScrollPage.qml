import QtQuick
import Ekyc

// The frame of a wizard page: a focus scope (so the item marked `focus: true`
// gets the keyboard when the page opens), a white background, and a column
// that scrolls when it is taller than the screen (large text, small phones).
// A tap anywhere outside the controls removes the keyboard focus.
//
//     EKycScrollPage {
//         objectName: "stepTwoPage"
//         EKycBanner { }
//         EKycStepIndicator { currentStep: 2 }
//         Item { x: Theme.margin; width: page.contentWidth; ... }
//     }
FocusScope {
    id: page
    default property alias content: column.data
    property alias color: background.color
    property alias spacing: column.spacing
    property alias topPadding: column.topPadding
    property alias bottomPadding: column.bottomPadding
    property alias flickable: flick
    // Width of the content between the page margins.
    readonly property real contentWidth: page.width - 2 * Theme.margin

    // Takes the focus from the fields (a tap outside them, the back arrow).
    function clearFocus() {
        focusSink.forceActiveFocus()
    }

    Rectangle {
        id: background
        anchors.fill: parent
        color: Theme.background
    }
    Item {
        id: focusSink
        objectName: "focusSink"
    }
    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        MouseArea {
            objectName: "tapOutside"
            width: flick.width
            height: Math.max(flick.height, column.implicitHeight)
            // Not a control: it only ends the editing.
            Accessible.ignored: true
            onClicked: page.clearFocus()
        }
        Column {
            id: column
            width: flick.width
            spacing: 16
            bottomPadding: 24
        }
    }
}
