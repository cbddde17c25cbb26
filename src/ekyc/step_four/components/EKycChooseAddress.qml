import QtQuick
import Ekyc

// Address picker: province, then district and ward side by side, then the
// typed detail.  Each selector opens the searchable list; every choice is
// reported with its entry (code, name, nameWithoutDiacritics).  The stored
// codes are read once, when the picker is created; the detail follows the
// stored text whenever the page passes a new one.
Column {
    id: root
    property var provinces                // ProvinceTree
    property string provinceCode
    property string districtCode
    property string wardCode
    property string detail
    property bool provinceError: false
    property bool districtError: false
    property bool wardError: false
    property bool detailError: false
    signal provinceChosen(var entry)
    signal districtChosen(var entry)
    signal wardChosen(var entry)
    signal detailEdited(string text)
    signal detailLeft()

    readonly property alias pickerState: picker

    spacing: 6

    EKycChooseAddressState {
        id: picker
        provinces: root.provinces
    }

    Component.onCompleted: {
        picker.load(root.provinceCode, root.districtCode, root.wardCode)
        detailBox.text = root.detail
    }
    onDetailChanged: {
        if (detailBox.text !== root.detail)
            detailBox.text = root.detail
    }

    EKycSearchableList {
        id: list
        objectName: root.objectName + "_list"
    }

    EKycPickerLabel { width: root.width; text: "Tỉnh/ Thành phố" }
    EKycPickerSelector {
        objectName: root.objectName + "_province"
        width: root.width
        label: "Tỉnh/ Thành phố"
        text: picker.provinceText
        onTapped: list.show(picker.provinceEntries(), (i) => {
            if (i >= 0)
                root.provinceChosen(picker.chooseProvince(i))
        })
    }
    EKycPickerError {
        width: root.width
        visible: root.provinceError
        shown: root.provinceError
    }
    Row {
        width: root.width
        spacing: 12
        Column {
            width: (root.width - 12) / 2
            spacing: 6
            EKycPickerLabel { width: parent.width; text: "Quận huyện" }
            EKycPickerSelector {
                objectName: root.objectName + "_district"
                width: parent.width
                label: "Quận huyện"
                text: picker.districtText
                onTapped: list.show(picker.districtEntries(), (i) => {
                    if (i >= 0)
                        root.districtChosen(picker.chooseDistrict(i))
                })
            }
            EKycPickerError { width: parent.width; shown: root.districtError }
        }
        Column {
            width: (root.width - 12) / 2
            spacing: 6
            EKycPickerLabel { width: parent.width; text: "Phường xã" }
            EKycPickerSelector {
                objectName: root.objectName + "_ward"
                width: parent.width
                label: "Phường xã"
                text: picker.wardText
                onTapped: list.show(picker.wardEntries(), (i) => {
                    if (i >= 0)
                        root.wardChosen(picker.chooseWard(i))
                })
            }
            EKycPickerError { width: parent.width; shown: root.wardError }
        }
    }
    EKycPickerLabel { width: root.width; text: "Địa chỉ chi tiết" }
    EKycFieldBox {
        id: detailBox
        objectName: root.objectName + "_detail"
        width: root.width
        hintText: "Nhập địa chỉ chi tiết"
        maxLength: 70
        hasError: root.detailError
        accessibleName: "Địa chỉ chi tiết"
        onEdited: (text) => root.detailEdited(text)
        Connections {
            target: detailBox.input
            function onActiveFocusChanged() {
                if (!detailBox.input.activeFocus)
                    root.detailLeft()
            }
        }
    }
    EKycPickerError {
        width: root.width
        visible: root.detailError
        shown: root.detailError
    }
}
