import QtQuick
import Ekyc

// The price list of special account numbers, drawn over step two on black at
// 85 %: four fixed rows (length group, fee range, examples) and the picture of
// the full fee schedule.  "Đóng" closes it.
Rectangle {
    id: page
    objectName: "feeDetailPage"
    color: Qt.rgba(0, 0, 0, 0.85)

    readonly property real boxWidth: page.width - 36

    Component.onCompleted: FeeDetailModalNotifier.initLstFeeDetailModel()

    function close() { EkycApp.pageStack.systemBack() }

    // Taps on the dark background do not reach step two below.
    MouseArea {
        anchors.fill: parent
        Accessible.ignored: true
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            x: 18
            y: 8
            width: page.boxWidth
            spacing: 12

            Item {
                objectName: "closeButton"
                anchors.right: parent.right
                width: Math.max(44, closeRow.implicitWidth + 16)
                height: Math.max(44, closeRow.implicitHeight + 8)
                Accessible.role: Accessible.Button
                Accessible.name: "Đóng"
                Accessible.onPressAction: page.close()
                Row {
                    id: closeRow
                    anchors.centerIn: parent
                    spacing: 4
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Đóng"
                        color: "white"
                        font.family: Theme.fontSemiBold
                        font.weight: Font.DemiBold
                        font.pixelSize: Theme.sp(16)
                    }
                    Image {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 18; height: 18
                        sourceSize: Qt.size(18, 18)
                        source: "../assets/images/ic_close.svg"
                        Accessible.ignored: true
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: page.close()
                }
            }

            Rectangle {
                objectName: "feeTable"
                width: page.boxWidth
                height: table.implicitHeight
                radius: 12
                color: "white"
                clip: true

                Column {
                    id: table
                    width: parent.width

                    Rectangle {
                        width: parent.width
                        height: Math.max(44, head.implicitHeight + 20)
                        radius: 12  // the box's top corners
                        color: Theme.fieldFill
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: parent.radius
                            color: parent.color
                        }
                        Row {
                            id: head
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width
                            Repeater {
                                model: ["Gói", "Phí đăng ký", "Ví dụ"]
                                Text {
                                    required property string modelData
                                    required property int index
                                    objectName: "feeHead_" + index
                                    textFormat: Text.PlainText
                                    width: head.width / 3
                                    horizontalAlignment: Text.AlignHCenter
                                    wrapMode: Text.Wrap
                                    text: modelData
                                    color: Theme.primary
                                    font.family: Theme.fontSemiBold
                                    font.weight: Font.DemiBold
                                    font.pixelSize: Theme.sp(14)
                                }
                            }
                        }
                    }

                    Repeater {
                        objectName: "feeRows"
                        model: FeeDetailModalNotifier.lstFeeDetailModel
                        Rectangle {
                            id: feeRow
                            required property var modelData
                            objectName: "feeRow_" + modelData.index
                            width: table.width
                            height: Math.max(73, Math.max(group.implicitHeight, example.implicitHeight) + 16)
                            readonly property bool last: feeRow.modelData.index === FeeDetailModalNotifier.lstFeeDetailModel.length
                            color: feeRow.modelData.index % 2 === 1 ? "white" : Theme.fieldFill
                            radius: last ? 12 : 0  // the box's bottom corners
                            Rectangle {
                                visible: feeRow.last
                                width: parent.width
                                height: parent.radius
                                color: parent.color
                            }
                            Accessible.role: Accessible.Row
                            Accessible.name: modelData.packageNameDescription + ", " + modelData.fee + ", "
                                             + modelData.example.replace(/\n/g, ", ")

                            Text {
                                id: group
                                objectName: "group"
                                textFormat: Text.PlainText
                                x: 4
                                width: table.width / 3 - 8
                                anchors.verticalCenter: parent.verticalCenter
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap
                                text: feeRow.modelData.packageNameDescription
                                color: Theme.greyDark
                                font.family: Theme.fontMedium
                                font.weight: Font.Medium
                                font.pixelSize: Theme.sp(12)
                            }
                            Rectangle {
                                objectName: "feePill"
                                x: table.width / 3 + (table.width / 3 - width) / 2
                                width: Math.min(100, table.width / 3 - 4)
                                height: Math.max(30, pill.implicitHeight + 8)
                                anchors.verticalCenter: parent.verticalCenter
                                radius: height / 2
                                color: Theme.primary
                                Text {
                                    id: pill
                                    objectName: "fee"
                                    textFormat: Text.PlainText
                                    anchors.centerIn: parent
                                    width: parent.width - 8
                                    horizontalAlignment: Text.AlignHCenter
                                    wrapMode: Text.Wrap
                                    text: feeRow.modelData.fee
                                    color: "white"
                                    font.family: Theme.fontSemiBold
                                    font.weight: Font.DemiBold
                                    font.pixelSize: Theme.sp(12)
                                }
                            }
                            Text {
                                id: example
                                objectName: "example"
                                textFormat: Text.PlainText
                                x: 2 * table.width / 3 + 2
                                width: table.width / 3 - 4
                                anchors.verticalCenter: parent.verticalCenter
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap
                                text: feeRow.modelData.example
                                color: Theme.greyDark
                                font.family: Theme.fontMedium
                                font.weight: Font.Medium
                                font.pixelSize: Theme.sp(11)
                            }
                        }
                    }
                }
            }

            Rectangle {
                width: page.boxWidth
                height: schedule.height + 16
                radius: 12
                color: "white"
                Image {
                    id: schedule
                    objectName: "feeSchedule"
                    x: 8
                    y: 8
                    width: parent.width - 16
                    height: sourceSize.width > 0 ? width * sourceSize.height / sourceSize.width : 0
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                    mipmap: true
                    source: "../assets/images/img_bieuphi.png"
                    Accessible.role: Accessible.Graphic
                    Accessible.name: "Biểu phí tài khoản số đẹp"
                }
            }
        }
    }
}
