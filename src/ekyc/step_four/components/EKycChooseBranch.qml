import QtQuick
import Ekyc

// Branch picker: province, then district and branch side by side, then the
// chosen branch's address.  A branch may be chosen right after a province,
// among all of its branches.  Choices are reported with their entries; a
// branch also with its address and name.
Column {
    id: root
    property var provinces                // ProvinceTree of the provinces with branches
    property string provinceCode
    property string districtCode
    property string branchCode
    // The stored branch address; the line shown is the chosen branch's own.
    property string branchAddress
    property bool error: false
    signal branchChosen(var entry, string address, string name)
    signal provinceChosen(var entry)
    signal districtChosen(var entry)

    readonly property alias pickerState: picker

    spacing: 6

    EKycChooseBranchState {
        id: picker
        provinces: root.provinces
    }

    Component.onCompleted: picker.load(root.provinceCode, root.districtCode, root.branchCode)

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
            EKycPickerError { width: parent.width }
        }
        Column {
            width: (root.width - 12) / 2
            spacing: 6
            EKycPickerLabel { width: parent.width; text: "Chi nhánh" }
            EKycPickerSelector {
                objectName: root.objectName + "_branch"
                width: parent.width
                label: "Chi nhánh"
                text: picker.branchText
                onTapped: list.show(picker.branchEntries(), (i) => {
                    if (i < 0)
                        return
                    const entry = picker.chooseBranch(i)
                    root.branchChosen(entry, picker.branchAddress, entry.name)
                })
            }
            EKycPickerError {
                objectName: root.objectName + "_error"
                width: parent.width
                shown: root.error
            }
        }
    }
    EKycPickerLabel {
        width: root.width
        visible: picker.branchAddress.length > 0
        text: "Địa chỉ chi tiết"
    }
    EKycMediumText {
        objectName: root.objectName + "_address"
        width: root.width
        visible: picker.branchAddress.length > 0
        text: picker.branchAddress
    }
}
