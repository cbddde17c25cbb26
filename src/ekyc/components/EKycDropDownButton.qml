import QtQuick
import Ekyc

// Drop-down list.  Shows the entry at selectedIndex; choosing an entry only
// reports its index, the screen passes the new index back.
Rectangle {
    id: root
    // Entries with index, title and value (EKycDropDownButtonModel or plain objects).
    property var entries: []
    property int selectedIndex: -1
    signal chosen(var index)

    readonly property string selectedTitle: {
        const list = root.entries || []
        for (let i = 0; i < list.length; ++i) {
            if (list[i] && list[i].index === root.selectedIndex)
                return list[i].title
        }
        return ""
    }

    implicitHeight: Theme.fieldHeight
    implicitWidth: 200
    radius: Theme.radius
    color: Theme.fieldFill

    EKycMediumText {
        objectName: "selectedTitle"
        anchors.left: parent.left
        anchors.right: arrow.left
        anchors.leftMargin: 12
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: root.selectedTitle
        elide: Text.ElideRight
        wrapMode: Text.NoWrap
        maximumLineCount: 1
    }
    Image {
        id: arrow
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 20; height: 20
        sourceSize: Qt.size(20, 20)
        source: "../assets/images/ic_arrow_down.svg"
    }
    MouseArea {
        anchors.fill: parent
        onClicked: popup.open()
    }
    EKycPopupList {
        id: popup
        anchorItem: root
        entries: root.entries
        onPicked: (index) => root.chosen(index)
    }
}
