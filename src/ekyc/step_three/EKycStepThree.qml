import QtQuick
import Ekyc

// Introduction of step three: what the customer must ensure before the card
// photos and the face video, the general-conditions link, and "Bắt đầu".
Rectangle {
    id: page
    objectName: "stepThreePage"
    color: Theme.background

    readonly property string linkText: " Điều kiện giao dịch chung "
    readonly property string lastParagraph: "• Không được sử dụng tài khoản thanh toán/thẻ ghi nợ để thực hiện các giao dịch nhằm mục đích rửa tiền, tài trợ khủng bố, lừa đảo, gian lận hoặc các hành vi vi phạm pháp luật khác. Đồng thời, Quý khách đảm bảo tuân thủ đầy đủ các trách nhiệm, nghĩa vụ theo Hợp đồng mở và sử dụng TKTT ký kết với Tarvel, bao gồm"

    function escaped(s) {
        return s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }

    // A tap outside removes the keyboard focus.
    MouseArea {
        anchors.fill: parent
        onClicked: page.forceActiveFocus()
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        MouseArea {
            width: parent.width
            height: Math.max(page.height, column.implicitHeight + 24)
            onClicked: page.forceActiveFocus()
        }

        Column {
            id: column
            width: page.width
            spacing: 16

            EKycBanner {
                objectName: "banner"
            }
            EKycStepIndicator {
                objectName: "stepIndicator"
                currentStep: 3
                onBackPressed: EKycStepThreeNotifier.backToStepTwo()
            }
            Image {
                objectName: "stepThreePicture"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(272, page.width - 2 * Theme.margin)
                height: width * 176 / 272
                sourceSize: Qt.size(544, 352)
                fillMode: Image.PreserveAspectFit
                source: "../assets/images/ic_step_three_cccd.svg"
                Accessible.role: Accessible.Graphic
                Accessible.name: "Chụp ảnh CMND/ CCCD bằng điện thoại"
            }
            EKycMediumText {
                objectName: "ensureText"
                x: Theme.margin
                width: page.width - 2 * Theme.margin
                alignment: Text.AlignHCenter
                fontSize: 14
                text: "Để thông tin nhận diện được chính xác bạn vui lòng đảm bảo"
            }
            Rectangle {
                objectName: "termsBox"
                x: Theme.margin
                width: page.width - 2 * Theme.margin
                height: 248
                radius: 16
                color: "white"
                border.color: "#E0E0E0"
                border.width: 1
                clip: true

                Flickable {
                    id: termsFlick
                    objectName: "termsScroll"
                    anchors.fill: parent
                    anchors.margins: 12
                    contentHeight: terms.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true

                    Column {
                        id: terms
                        width: termsFlick.width
                        spacing: 10
                        EKycMediumText {
                            objectName: "termsParagraph1"
                            width: parent.width
                            text: "• Không sử dụng CMND/CCCD giả mạo, không chính chủ. Khách hàng chịu hoàn toàn trách nhiệm trước pháp luật về hình ảnh CMND/CCCD và các thông tin đã cung cấp."
                        }
                        EKycMediumText {
                            objectName: "termsParagraph2"
                            width: parent.width
                            text: "• Không được cho thuê, cho mượn tài khoản/thẻ ghi nợ, hoặc sử dụng tài khoản/thẻ ghi nợ của mình để thực hiện các giao dịch bất hợp pháp."
                        }
                        // The last paragraph ends in the link; its tap area is
                        // enlarged over the link's lines.
                        TextEdit {
                            id: lastTerms
                            objectName: "termsParagraph3"
                            width: parent.width
                            readOnly: true
                            selectByMouse: false
                            activeFocusOnPress: false
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.RichText
                            color: Theme.textDark
                            font.family: Theme.fontMedium
                            font.weight: Font.Medium
                            font.pixelSize: 14
                            readonly property string plain: page.lastParagraph + page.linkText
                            text: page.escaped(page.lastParagraph)
                                  + "<a href=\"conditions\" style=\"color:" + Theme.primary + "; text-decoration: underline;\">"
                                  + page.escaped(page.linkText).replace(/ /g, "&nbsp;") + "</a>"
                            onLinkActivated: EKycStepThreeNotifier.openGeneralConditions()

                            // Where the link lies once the text is laid out; read again on
                            // every new layout (width, font scale).
                            readonly property bool laidOut: length >= page.lastParagraph.length + page.linkText.length
                                                            && contentHeight > 0
                            readonly property rect linkStart: laidOut && contentWidth >= 0
                                                              ? positionToRectangle(page.lastParagraph.length + 1)
                                                              : Qt.rect(0, 0, 0, 0)
                            readonly property rect linkEnd: laidOut && contentWidth >= 0
                                                            ? positionToRectangle(page.lastParagraph.length + page.linkText.length - 1)
                                                            : Qt.rect(0, 0, 0, 0)
                            MouseArea {
                                objectName: "conditionsLink"
                                readonly property bool oneLine: lastTerms.linkStart.y === lastTerms.linkEnd.y
                                readonly property real linkTop: lastTerms.linkStart.y
                                readonly property real linkHeight: lastTerms.linkEnd.y + lastTerms.linkEnd.height - linkTop
                                x: oneLine ? lastTerms.linkStart.x - 4 : 0
                                width: oneLine ? lastTerms.linkEnd.x + lastTerms.linkEnd.width - lastTerms.linkStart.x + 8
                                               : lastTerms.width
                                height: Math.max(44, linkHeight)
                                y: linkTop - (height - linkHeight) / 2
                                onClicked: EKycStepThreeNotifier.openGeneralConditions()
                                Accessible.role: Accessible.Link
                                Accessible.name: "Điều kiện giao dịch chung"
                                Accessible.onPressAction: EKycStepThreeNotifier.openGeneralConditions()
                            }
                        }
                    }
                }
            }
            Text {
                objectName: "pressStartText"
                x: Theme.margin
                width: page.width - 2 * Theme.margin
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.StyledText
                color: Theme.textDark
                font.family: Theme.fontMedium
                font.weight: Font.Medium
                font.pixelSize: 14
                readonly property string plain: "Nhấn Bắt đầu thực hiện việc xác thực thông tin"
                text: "Nhấn <b>Bắt đầu</b> thực hiện việc xác thực thông tin"
                Accessible.role: Accessible.StaticText
                Accessible.name: plain
            }
            EKycButtonAction {
                objectName: "startButton"
                x: Theme.margin
                width: page.width - 2 * Theme.margin
                title: "Bắt đầu"
                isEnabled: true
                onActionPressed: EKycStepThreeNotifier.startCapture()
            }
        }
    }
}
