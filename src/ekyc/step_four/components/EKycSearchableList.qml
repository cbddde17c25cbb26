import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Ekyc

// Full-screen list page over the current page: a back row ("Quay lại"), a
// search box and the entries whose name (with or without diacritics) or code
// contains the query.  Closes with the tapped entry, or with nothing from the
// back row or the system back action.  The route history is not touched.
Popup {
    id: root
    objectName: "searchableList"
    // Called once when the page closes: the tapped entry's position in the
    // given list, or -1 when closed without a choice.
    property var whenClosed: null

    parent: T.Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 360
    height: parent ? parent.height : 640
    padding: 0
    modal: true
    dim: false
    focus: true
    closePolicy: Popup.NoAutoClose

    // Opens the page on entries (SearchableEntries); done(position) on close.
    function show(entries, done) {
        rows.query = ""
        search.text = ""
        rows.entries = entries
        root.whenClosed = done
        list.positionViewAtBeginning()
        root.open()
    }

    function finish(position) {
        const done = root.whenClosed
        root.whenClosed = null
        root.close()
        if (done)
            done(position)
    }

    SearchableListModel {
        id: rows
    }

    background: Rectangle { color: Theme.background }

    contentItem: FocusScope {
        id: page
        focus: true

        Keys.onReleased: (event) => {
            if (event.key === Qt.Key_Back || event.key === Qt.Key_Escape) {
                event.accepted = true
                root.finish(-1)
            }
        }

        // A tap outside the search box ends the typing.
        MouseArea {
            anchors.fill: parent
            Accessible.ignored: true
            onClicked: page.forceActiveFocus()
        }

        Column {
            id: top
            width: parent.width
            spacing: 8

            Item {
                id: backRow
                objectName: "searchableListBack"
                width: parent.width
                height: Math.max(48, backText.implicitHeight + 16)
                Accessible.role: Accessible.Button
                Accessible.name: "Quay lại"
                Accessible.onPressAction: root.finish(-1)
                Row {
                    x: Theme.margin
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    Image {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 24; height: 24
                        sourceSize: Qt.size(24, 24)
                        source: "../../assets/images/ic_back.svg"
                        Accessible.ignored: true
                    }
                    Text {
                        id: backText
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Quay lại"
                        color: Theme.textDark
                        font.family: Theme.fontSemiBold
                        font.weight: Font.DemiBold
                        font.pixelSize: Theme.sp(16)
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.finish(-1)
                }
            }
            EKycFieldBox {
                id: search
                objectName: "searchBox"
                x: Theme.margin
                width: parent.width - 2 * Theme.margin
                hintText: "Tìm kiếm"
                accessibleName: "Tìm kiếm"
                onEdited: (text) => rows.query = text
            }
        }

        ListView {
            id: list
            objectName: "searchableListView"
            anchors.top: top.bottom
            anchors.topMargin: 8
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            clip: true
            model: rows
            boundsBehavior: Flickable.StopAtBounds
            // Rows are made only for what is on screen.
            reuseItems: true
            delegate: Item {
                id: entry
                required property string name
                required property string code
                required property int sourceIndex
                required property int index
                objectName: "searchEntry_" + index
                width: ListView.view.width
                height: Math.max(48, label.implicitHeight + 20)
                Accessible.role: Accessible.ListItem
                Accessible.name: entry.name
                Accessible.onPressAction: root.finish(entry.sourceIndex)
                Text {
                    id: label
                    textFormat: Text.PlainText
                    x: Theme.margin
                    width: parent.width - 2 * Theme.margin
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.name
                    color: Theme.textDark
                    font.family: Theme.fontMedium
                    font.weight: Font.Medium
                    font.pixelSize: Theme.sp(15)
                    wrapMode: Text.Wrap
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    x: Theme.margin
                    width: parent.width - 2 * Theme.margin
                    height: 1
                    color: Theme.fieldFill
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.finish(entry.sourceIndex)
                }
            }
        }
    }
}
