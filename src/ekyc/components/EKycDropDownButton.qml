import QtQuick
import Ekyc

// Drop-down list.  Shows the entry at selectedIndex; choosing an entry only
// reports its index, the screen passes the new index back.
Rectangle {
    id: root
    // Entries with index, title and value (EKycDropDownButtonModel or plain objects).
    property var entries: []
    property int selectedIndex: -1
    // Read out by screen readers before the chosen entry, e.g. "Tỉnh/ Thành phố".
    property string accessibleName
    signal chosen(var index)

    readonly property string selectedTitle: {
        const list = root.entries || []
        for (let i = 0; i < list.length; ++i) {
            if (list[i] && list[i].index === root.selectedIndex)
                return list[i].title
        }
        return ""
    }

    implicitHeight: Math.max(Theme.fieldHeight, selected.implicitHeight + 24)
    implicitWidth: 200
    radius: Theme.radius
    color: Theme.fieldFill

    EKycMediumText {
        id: selected
        objectName: "selectedTitle"
        anchors.left: parent.left
        anchors.right: arrow.left
        anchors.leftMargin: 12
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: root.selectedTitle
        // Long entries wrap (the box grows) rather than being cut short.
        wrapMode: Text.Wrap
    }
    Image {
        id: arrow
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 20; height: 20
        sourceSize: Qt.size(20, 20)
        source: "../assets/images/ic_arrow_down.svg"
        Accessible.ignored: true
    }
    EKycTapArea {
        objectName: "tapArea"
        role: Accessible.ComboBox
        name: root.accessibleName.length > 0 ? root.accessibleName : root.selectedTitle
        description: root.accessibleName.length > 0 ? root.selectedTitle : ""
        onActivated: popup.open()
    }
    EKycPopupList {
        id: popup
        anchorItem: root
        entries: root.entries
        onPicked: (index) => root.chosen(index)
    }
}
