import QtQuick
import Ekyc

// The last page of the registration ("/success_page"): the outcome that the
// lead service returned with the final OTP, the guide link and "Hoàn thành",
// which hands the outcome to the host app.  No back control: the host closes
// the module.
EKycScrollPage {
    id: page
    objectName: "successPage"
    topPadding: 24

    readonly property alias rows: success.rows

    EKycSuccessState { id: success }
    Component.onCompleted: success.start()

    Image {
        objectName: "successPicture"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(200, page.contentWidth)
        height: width * 0.8
        sourceSize: Qt.size(400, 320)
        fillMode: Image.PreserveAspectFit
        source: "../assets/images/img_success.svg"
        Accessible.role: Accessible.Graphic
        Accessible.name: "Đăng ký thành công"
    }
    Row {
        id: titleRow
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, page.contentWidth)
        spacing: 8
        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: 24; height: 24
            sourceSize: Qt.size(48, 48)
            source: "../assets/images/ic_check.svg"
            Accessible.ignored: true
        }
        Text {
            objectName: "successTitle"
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, page.contentWidth - 32)
            text: "Đăng ký thành công"
            color: Theme.primaryText
            font.family: Theme.fontSemiBold
            font.weight: Font.Bold
            font.pixelSize: Theme.sp(20)
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }
    EKycMediumText {
        objectName: "emailSentText"
        x: Theme.margin
        width: page.contentWidth
        alignment: Text.AlignHCenter
        text: "Thông tin về hợp đồng đã được gửi tới email của bạn"
    }

    Rectangle {
        objectName: "outcomeBox"
        x: Theme.margin
        width: page.contentWidth
        height: rowsColumn.implicitHeight + 32
        radius: 12
        color: "#F5F6F8"

        Column {
            id: rowsColumn
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12
            Repeater {
                model: success.rows
                Loader {
                    id: rowLoader
                    required property var modelData
                    width: rowsColumn.width
                    sourceComponent: rowLoader.modelData.kind === "dashes" ? dashes : line
                    Component {
                        id: line
                        EKycLabelInfo {
                            objectName: "row_" + rowLoader.modelData.label.trim()
                            width: rowsColumn.width
                            label: rowLoader.modelData.label
                            value: rowLoader.modelData.value
                            valueColor: rowLoader.modelData.tone === "theme" ? Theme.primaryText
                                      : rowLoader.modelData.tone === "red" ? Theme.error : Theme.textDark
                            Accessible.role: Accessible.StaticText
                            Accessible.name: rowLoader.modelData.label.trim() + ": " + rowLoader.modelData.value
                        }
                    }
                    Component {
                        id: dashes
                        EKycDashedSeperator {
                            objectName: "rowDashes"
                            width: rowsColumn.width
                            Accessible.ignored: true
                        }
                    }
                }
            }
        }
    }

    Item {
        x: Theme.margin
        width: page.contentWidth
        height: note.implicitHeight + guide.height
        EKycMediumText {
            id: note
            objectName: "noteText"
            width: parent.width
            fontSize: 13
            text: "Lưu ý: Tài khoản số đẹp, dịch vụ ngân hàng điện tử chỉ được mở và kích hoạt sau khi quý khách đăng ký và thanh toán đầy đủ phí mở tài khoản số đẹp."
        }
        Text {
            id: guide
            objectName: "guideLink"
            anchors.top: note.bottom
            textFormat: Text.PlainText
            height: Math.max(Theme.touchMin, implicitHeight)
            verticalAlignment: Text.AlignVCenter
            text: " Xem hướng dẫn"
            color: Theme.primaryText
            font.family: Theme.fontSemiBold
            font.weight: Font.DemiBold
            font.pixelSize: Theme.sp(13)
            font.underline: true
            EKycTapArea {
                objectName: "tapArea"
                role: Accessible.Link
                name: "Xem hướng dẫn"
                onActivated: success.openTutorial()
            }
        }
    }

    EKycButtonAction {
        objectName: "finishButton"
        x: Theme.margin
        width: page.contentWidth
        title: "Hoàn thành"
        isEnabled: true
        onActionPressed: success.complete()
    }
}
