import QtQuick
import Ekyc

// The digital-banking package: what it allows and what it costs, each item
// behind a check mark, in a light grey box.
Rectangle {
    id: root
    implicitHeight: column.implicitHeight + 24
    radius: 8
    color: "#F5F5F5"

    readonly property var items: [
        { title: "Hạn mức giao dịch", lines: [
            "Nhận tiền và gửi vào tài khoản và gửi tiết kiệm: Không giới hạn",
            "Chuyển khoản hoặc thanh toán: Tối đa 50 triệu đồng/ lần/ngày và tối đa 100 triệu đồng/ tháng",
            "Nếu có nhu cầu tăng hạn mức giao dịch, Quý khách vui lòng tới chi nhánh Tarvel"] },
        { title: "Miễn phí duy trì dịch vụ", lines: [] },
        { title: "Miễn phí chuyển khoản và giao dịch", lines: [] },
        { title: "Miễn phí nhận OTP và Biến động số dư qua ứng dụng Tarvel IXO", lines: [] }
    ]

    Column {
        id: column
        x: 12
        y: 12
        width: root.width - 24
        spacing: 8
        EKycMediumText {
            width: parent.width
            text: "Gói dịch vụ Tarvel IXO"
            fontWeight: 700
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Repeater {
            model: root.items
            Row {
                id: item
                required property var modelData
                width: column.width
                spacing: 8
                EKycCheckMark {
                    width: 18; height: 18
                    Accessible.ignored: true
                }
                Column {
                    width: item.width - 26
                    spacing: 2
                    EKycMediumText {
                        width: parent.width
                        text: item.modelData.title
                        fontWeight: 700
                    }
                    Repeater {
                        model: item.modelData.lines
                        EKycMediumText {
                            required property string modelData
                            width: parent.width
                            text: modelData
                        }
                    }
                }
            }
        }
    }
}
