import QtQuick
import QtQuick.Controls.Basic
import Ekyc

// Step two: the account number is the phone number, a special number with a
// chosen ending (searched, then chosen in the table), or an ordinary one.
// The page is one list: everything above the table is its header, the rows
// of the table are built only while on screen (a group may hold thousands of
// numbers), the decline link is its footer.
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

    ListView {
        id: list
        objectName: "stepTwoList"
        anchors.fill: parent
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        cacheBuffer: 320
        // The page stays where it is when rows come and go (no current row to follow).
        highlightFollowsCurrentItem: false
        keyNavigationEnabled: false
        currentIndex: -1
        model: EKycStepTwoNotifier.accountRows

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
