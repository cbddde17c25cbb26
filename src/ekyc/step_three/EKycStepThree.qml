import QtQuick
import Ekyc

// Introduction of step three: what the customer must ensure before the card
// photos and the face video, the general-conditions link, and "Bắt đầu".
EKycScrollPage {
    id: page
    objectName: "stepThreePage"

    readonly property string linkText: " Điều kiện giao dịch chung "
    readonly property string lastParagraph: "• Không được sử dụng tài khoản thanh toán/thẻ ghi nợ để thực hiện các giao dịch nhằm mục đích rửa tiền, tài trợ khủng bố, lừa đảo, gian lận hoặc các hành vi vi phạm pháp luật khác. Đồng thời, Quý khách đảm bảo tuân thủ đầy đủ các trách nhiệm, nghĩa vụ theo Hợp đồng mở và sử dụng TKTT ký kết với Tarvel, bao gồm"

    function escaped(s) {
        return s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }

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
        width: Math.min(272, page.contentWidth)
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
        width: page.contentWidth
        alignment: Text.AlignHCenter
        fontSize: 14
        text: "Để thông tin nhận diện được chính xác bạn vui lòng đảm bảo"
    }
    Rectangle {
        objectName: "termsBox"
        x: Theme.margin
        width: page.contentWidth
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
            contentWidth: width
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
                // The last paragraph ends in the link; its tap area covers the
                // link's line(s), at least 44 high.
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
                    font.pixelSize: Theme.sp(14)
                    readonly property string plain: page.lastParagraph + page.linkText
                    text: page.escaped(page.lastParagraph)
                          + "<a href=\"conditions\" style=\"color:" + Theme.primaryText + "; text-decoration: underline;\">"
                          + page.escaped(page.linkText).replace(/ /g, "&nbsp;") + "</a>"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: plain

                    // Where the link lies once the text is laid out; read again on
                    // every new layout (width, text size).
                    readonly property bool laidOut: length >= page.lastParagraph.length + page.linkText.length
                                                    && contentHeight > 0
                    readonly property rect linkStart: laidOut && contentWidth >= 0
                                                      ? positionToRectangle(page.lastParagraph.length + 1)
                                                      : Qt.rect(0, 0, 0, 0)
                    readonly property rect linkEnd: laidOut && contentWidth >= 0
                                                    ? positionToRectangle(page.lastParagraph.length + page.linkText.length - 1)
                                                    : Qt.rect(0, 0, 0, 0)
                    Item {
                        readonly property bool oneLine: lastTerms.linkStart.y === lastTerms.linkEnd.y
                        readonly property real linkTop: lastTerms.linkStart.y
                        x: oneLine ? lastTerms.linkStart.x : 0
                        y: linkTop
                        width: oneLine ? lastTerms.linkEnd.x + lastTerms.linkEnd.width - lastTerms.linkStart.x
                                       : lastTerms.width
                        height: lastTerms.linkEnd.y + lastTerms.linkEnd.height - linkTop
                        // There while the link is in the visible part of the box:
                        // scrolled out of it, its area would lie over the controls
                        // below the box.
                        readonly property real contentTop: lastTerms.y + y
                        readonly property bool inView: contentTop >= termsFlick.contentY - 1
                                                       && contentTop + height <= termsFlick.contentY + termsFlick.height + 1
                        visible: inView
                        EKycTapArea {
                            objectName: "conditionsLink"
                            role: Accessible.Link
                            name: "Điều kiện giao dịch chung"
                            onActivated: EKycStepThreeNotifier.openGeneralConditions()
                        }
                    }
                }
            }
        }
    }
    Text {
        objectName: "pressStartText"
        x: Theme.margin
        width: page.contentWidth
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.StyledText
        color: Theme.textDark
        font.family: Theme.fontMedium
        font.weight: Font.Medium
        font.pixelSize: Theme.sp(14)
        readonly property string plain: "Nhấn Bắt đầu thực hiện việc xác thực thông tin"
        text: "Nhấn <b>Bắt đầu</b> thực hiện việc xác thực thông tin"
        Accessible.role: Accessible.StaticText
        Accessible.name: plain
    }
    EKycButtonAction {
        objectName: "startButton"
        x: Theme.margin
        width: page.contentWidth
        title: "Bắt đầu"
        isEnabled: true
        onActionPressed: EKycStepThreeNotifier.startCapture()
    }
}
