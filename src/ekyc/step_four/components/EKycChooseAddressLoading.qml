import QtQuick
import Ekyc

// The address picker while its lists load: the same labels and boxes, the
// selectors showing "Đang tải ..." and doing nothing, the detail disabled.
Column {
    id: root
    spacing: 6

    EKycPickerLabel { width: root.width; text: "Tỉnh/ Thành phố" }
    EKycPickerSelector {
        objectName: root.objectName + "_province"
        width: root.width
        label: "Tỉnh/ Thành phố"
        text: "Đang tải ..."
    }
    Row {
        width: root.width
        spacing: 12
        Column {
            width: (root.width - 12) / 2
            spacing: 6
            EKycPickerLabel { width: parent.width; text: "Quận huyện" }
            EKycPickerSelector { width: parent.width; label: "Quận huyện"; text: "Đang tải ..." }
            EKycPickerError { width: parent.width }
        }
        Column {
            width: (root.width - 12) / 2
            spacing: 6
            EKycPickerLabel { width: parent.width; text: "Phường xã" }
            EKycPickerSelector { width: parent.width; label: "Phường xã"; text: "Đang tải ..." }
            EKycPickerError { width: parent.width }
        }
    }
    EKycPickerLabel { width: root.width; text: "Địa chỉ chi tiết" }
    EKycFieldBox {
        width: root.width
        enabled: false
        hintText: "Đang tải..."
        accessibleName: "Địa chỉ chi tiết"
    }
}
