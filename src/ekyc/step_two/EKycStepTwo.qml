import QtQuick
import QtQuick.Controls.Basic
import Ekyc

// Step two: the account number is the phone number, a special number with a
// chosen ending (searched, then chosen in the table), or an ordinary one.
// The page is one list: everything above the table is its header, the rows
// of the table are built only while on screen (a group may hold thousands of
// numbers), the decline link is its footer. While the table has no rows the
// list is as tall as its content and the page scrolls around it instead: an
// empty list view goes back to its start each time it lays itself out again
// (after a drag ends, when the form grows or shrinks), which would throw the
// customer back to the top of the page.
Rectangle {
    id: page
    objectName: "stepTwoPage"
    color: Theme.background

    // The fee table page is drawn over this one on a translucent background:
    // the page stays visible while it is covered by it.
    property bool feeTableOpen: false
    StackView.visible: page.StackView.status !== StackView.Inactive || page.feeTableOpen
    StackView.onActivated: page.feeTableOpen = false

    Component.onCompleted: EKycStepTwoNotifier.initTailNumberTypeDropDownButtonList()
    // Leaving step two (back arrow, system back) starts it afresh next time.
    Component.onDestruction: EKycStepTwoNotifier.clearData()

    function openFeeTable() {
        page.feeTableOpen = true
        EkycApp.pageStack.pushPage("step_two/FeeDetailModal.qml")
    }
    function runAction() {
        page.forceActiveFocus()
        EKycStepTwoNotifier.searchSpecialAccount()
    }

    Flickable {
        id: scroller
        objectName: "stepTwoScroller"
        anchors.fill: parent
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        interactive: !list.hasRows
        contentWidth: width
        contentHeight: list.height

        ListView {
            id: list
            objectName: "stepTwoList"
            readonly property bool hasRows: count > 0
            width: scroller.width
            height: hasRows ? scroller.height : Math.max(scroller.height, contentHeight)
            interactive: hasRows
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            cacheBuffer: 320
            // The page stays where it is when rows come and go (no current row to follow).
            highlightFollowsCurrentItem: false
            keyNavigationEnabled: false
            currentIndex: -1
            model: EKycStepTwoNotifier.accountRows

            // The place the customer scrolled to moves between the page and the
            // list when the first rows come or the last ones go. The rows are
            // replaced all at once, and an emptied list is back at its start
            // by the time its count changes: the place is taken before.
            property real offsetBeforeReset: 0
            Connections {
                target: list.model
                function onModelAboutToBeReset() {
                    list.offsetBeforeReset = list.hasRows ? list.contentY - list.originY : scroller.contentY
                }
            }
            onHasRowsChanged: {
                if (hasRows) {
                    const offset = scroller.contentY
                    scroller.contentY = 0
                    list.contentY = list.originY + offset
                } else {
                    scroller.contentY = list.offsetBeforeReset
                }
                Qt.callLater(list.returnToBounds)
                Qt.callLater(scroller.returnToBounds)
            }

            header: EKycStepTwoForm {
                width: list.width
                // The list keeps its rows in place and lays the form out above
                // them, so a growing form would push its own top off the screen:
                // the view follows the change, and what is on screen stays put.
                property real shownHeight: 0
                onHeightChanged: {
                    if (shownHeight > 0) {
                        list.contentY -= height - shownHeight
                        Qt.callLater(list.returnToBounds)
                    }
                    shownHeight = height
                }
                onFeeTableRequested: page.openFeeTable()
                onActionRequested: page.runAction()
            }
            delegate: EKycAccountListRow {
                x: Theme.margin
                width: list.width - 2 * Theme.margin
            }
            footer: Item {
                width: list.width
                height: declineLink.height + 48
                EKycStepTwoDeclineLink {
                    id: declineLink
                    objectName: "declineLink"
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 24
                }
            }
        }
    }

    // A tap outside the focused field removes the keyboard focus; the tap
    // itself goes on to whatever lies under it.
    MouseArea {
        objectName: "focusCatcher"
        anchors.fill: parent
        z: 10
        Accessible.ignored: true
        onPressed: (mouse) => {
            const focused = page.Window.activeFocusItem
            if (focused && focused !== page) {
                const p = focused.mapFromItem(page, mouse.x, mouse.y)
                if (!focused.contains(p))
                    page.forceActiveFocus()
            }
            mouse.accepted = false
        }
    }
}
