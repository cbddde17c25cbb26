import QtQuick
import QtQuick.Controls.Basic
import Ekyc

// The module's whole window content: the page stack, the alert dialogs, the
// notice sheet and the loading overlay above everything.
Item {
    id: root
    objectName: "ekycRoot"
    focus: true

    StackView {
        id: stack
        objectName: "pageStack"
        anchors.fill: parent
        focus: true

        // The page on top gets the keyboard focus: a page that is a focus
        // scope hands it on to its item marked `focus: true`.
        function focusTop() {
            if (stack.currentItem)
                stack.currentItem.forceActiveFocus()
        }

        Connections {
            target: EkycApp.pageStack
            function onPushRequested(url, properties) {
                stack.push(url, properties, EkycApp.animations ? StackView.PushTransition : StackView.Immediate)
                stack.focusTop()
            }
            function onReplaceRequested(url, properties) {
                stack.replace(stack.currentItem, url, properties,
                              EkycApp.animations ? StackView.ReplaceTransition : StackView.Immediate)
                stack.focusTop()
            }
            function onPopRequested(count) {
                const target = stack.get(Math.max(0, stack.depth - 1 - count), StackView.ForceLoad)
                stack.pop(target, EkycApp.animations ? StackView.PopTransition : StackView.Immediate)
                stack.focusTop()
            }
        }
    }

    EKycStepFourConfirm {
        id: contractSheet
        anchors.fill: parent
    }

    AlertDialogHost {
        anchors.fill: parent
    }

    NoticeSheetView {
        anchors.fill: parent
    }

    LoadingOverlayView {
        anchors.fill: parent
    }

    // System back action (Escape on the desktop): ignored under the overlay;
    // otherwise closes the notice, then the top dialog, then the top page.
    Keys.onReleased: (event) => {
        if (event.key !== Qt.Key_Back && event.key !== Qt.Key_Escape)
            return
        event.accepted = true
        if (EkycApp.overlay.visible)
            return
        if (EkycApp.notices.isOpen) {
            EkycApp.notices.userClosed()
            return
        }
        if (EkycApp.alerts.isOpen)
            return
        if (contractSheet.shown) {
            contractSheet.cancel()
            return
        }
        EkycApp.pageStack.systemBack()
    }
}
