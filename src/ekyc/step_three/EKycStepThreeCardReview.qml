import QtQuick
import Ekyc

// Review of one side of the ID card after the service accepted it: the image
// that was sent, what the service read from it, "Chụp lại" and "Tiếp tục".
// The two routes' pages set the side.
Rectangle {
    id: page
    property bool front: true
    color: Theme.background

    // The expiry date comes from the front answer; an old card's back hides it.
    readonly property bool showsExpiry: EKycStepThreeNotifier.backType !== "old_back"
    readonly property var rows: page.front
        ? [{ label: "Họ và tên", value: EKycStepThreeNotifier.frontName, wide: false, key: "name" },
           { label: "Số CMND/ CCCD", value: EKycStepThreeNotifier.frontPid, wide: false, key: "pid" },
           { label: "Ngày sinh", value: EKycStepThreeNotifier.frontDob, wide: false, key: "dob" }]
        : [{ label: "Ngày cấp", value: EKycStepThreeNotifier.backIssueDate, wide: false, key: "issueDate" }]
          .concat(page.showsExpiry ? [{ label: "Ngày hết hạn", value: EKycStepThreeNotifier.frontDoe, wide: false, key: "doe" }] : [])
          .concat([{ label: "Nơi cấp", value: EKycStepThreeNotifier.backIssueLoc, wide: true, key: "issueLoc" }])

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            width: page.width

            Item { width: 1; height: 47 }
            EKycMediumText {
                objectName: "reviewTitle"
                x: 16
                width: page.width - 32
                alignment: Text.AlignHCenter
                fontSize: 16
                fontWeight: 600
                font.family: Theme.fontSemiBold
                text: page.front ? "Xác nhận thông tin mặt trước CMND/ CCCD" : "Xác nhận thông tin mặt sau CMND/ CCCD"
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item { width: 1; height: 16 }
            StillImage {
                objectName: "reviewImage"
                anchors.horizontalCenter: parent.horizontalCenter
                width: page.width - 116
                height: 160
                stretch: false
                radius: 8
                image: page.front ? EKycStepThreeNotifier.reviewFrontImage : EKycStepThreeNotifier.reviewBackImage
                Accessible.role: Accessible.Graphic
                Accessible.name: page.front ? "Ảnh mặt trước CMND/ CCCD đã gửi" : "Ảnh mặt sau CMND/ CCCD đã gửi"
            }
            Item { width: 1; height: 16 }
            Rectangle {
                objectName: "infoBox"
                x: 16
                width: page.width - 32
                height: infoColumn.implicitHeight + 32
                radius: 14
                color: "#F2F2F2"
                Column {
                    id: infoColumn
                    x: 16
                    y: 16
                    width: parent.width - 32
                    Repeater {
                        model: page.rows
                        Column {
                            id: row
                            required property var modelData
                            required property int index
                            width: infoColumn.width
                            // A thin line with 16 above and below between rows.
                            Item {
                                width: parent.width
                                height: row.index > 0 ? 33 : 0
                                visible: row.index > 0
                                Rectangle {
                                    y: 16
                                    width: parent.width
                                    height: 1
                                    color: "#E0E0E0"
                                }
                            }
                            Loader {
                                width: parent.width
                                sourceComponent: row.modelData.wide ? wideRow : plainRow
                                Component {
                                    id: plainRow
                                    EKycLabelInfo {
                                        objectName: "row_" + row.modelData.key
                                        width: infoColumn.width
                                        label: row.modelData.label
                                        value: row.modelData.value
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: row.modelData.label + ": " + row.modelData.value
                                    }
                                }
                                Component {
                                    id: wideRow
                                    EKycLabelInfoCMND {
                                        objectName: "row_" + row.modelData.key
                                        label: row.modelData.label
                                        value: row.modelData.value
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: row.modelData.label + ": " + row.modelData.value
                                    }
                                }
                            }
                        }
                    }
                }
            }
            Item { width: 1; height: 16 }
            EKycMediumText {
                objectName: "confirmHint"
                x: 16
                width: page.width - 32
                fontSize: 14
                italic: true
                text: "Vui lòng xác nhận để đảm bảo thông tin chính xác"
            }
            Item { width: 1; height: 16 }
            Row {
                x: 16
                width: page.width - 32
                spacing: 20
                // Both buttons as high as the taller one (a wrapped title at large text).
                EKycButtonActionNoBg {
                    id: retakeButton
                    objectName: "retakeButton"
                    width: (parent.width - 20) / 2
                    height: Math.max(implicitHeight, continueButton.implicitHeight)
                    title: "Chụp lại"
                    onActionPressed: page.front ? EKycStepThreeNotifier.retakeFront() : EKycStepThreeNotifier.retakeBack()
                }
                EKycButtonAction {
                    id: continueButton
                    objectName: "continueButton"
                    width: (parent.width - 20) / 2
                    height: Math.max(implicitHeight, retakeButton.implicitHeight)
                    title: "Tiếp tục"
                    isEnabled: true
                    onActionPressed: page.front ? EKycStepThreeNotifier.confirmFront() : EKycStepThreeNotifier.confirmBack()
                }
            }
        }
    }
}
