import QtQuick
import QtQuick.Controls.Basic
import Ekyc

// Page 4.1: gender, United States person, permanent and current address and
// the purpose of the account, loaded from the lead service and sent back.
// Everything lives in EKycStepFourNotifier; the page keeps only its two fixed
// choice lists.  While the data load the page stays under the loading overlay;
// if the load fails, the back arrow stays usable (and reopening loads again).
Rectangle {
    id: page
    objectName: "stepFourPointOnePage"
    color: Theme.background

    // Bound once this page's load has started (see Component.onCompleted).
    property bool loaded: false
    readonly property var request: EKycStepFourNotifier.fourPointOneRequestModel
    readonly property var leadData: EKycStepFourNotifier.leadInfoResponseModel41.data || ({})

    readonly property var genders: [
        { index: 0, name: "Nam   ", tag: "0" },
        { index: 1, name: "Nữ", tag: "1" }
    ]
    readonly property var usPerson: [
        { index: 0, name: "Không", tag: "false" },
        { index: 1, name: "Có", tag: "true" }
    ]

    Component.onCompleted: {
        EkycApp.overlay.showFor(page)
        EKycStepFourNotifier.loadLeadInfo41()
        page.loaded = Qt.binding(() => EKycStepFourNotifier.isLoadedLeadInfo41)
        page.syncOverlay()
    }

    // Shown while the data load (if this page is the one in front), hidden
    // once they are there; after a failed load the back arrow is the way out.
    function syncOverlay() {
        if (page.loaded) {
            EkycApp.overlay.hideFor(page)
            return
        }
        if (page.StackView.view && page.StackView.status === StackView.Inactive)
            return
        EkycApp.overlay.showFor(page)
        if (EKycStepFourNotifier.leadInfo41LoadFailed)
            EkycApp.overlay.allowEscape(page, stepIndicator.backControl)
    }

    Connections {
        target: EKycStepFourNotifier
        function onChanged() { page.syncOverlay() }
    }
    Connections {
        target: EkycApp.overlay
        function onEscapeRequested(owner) {
            if (owner === page)
                EKycStepFourNotifier.leaveFourPointOne()
        }
    }

    // A tap outside the controls removes the keyboard focus.
    MouseArea {
        anchors.fill: parent
        Accessible.ignored: true
        onClicked: page.forceActiveFocus()
    }

    EKycStepIndicator {
        id: stepIndicator
        objectName: "stepIndicator"
        width: page.width
        currentStep: 4
        onBackPressed: EKycStepFourNotifier.leaveFourPointOne()
    }

    Flickable {
        id: flick
        anchors.top: stepIndicator.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        MouseArea {
            width: flick.width
            height: Math.max(flick.height, column.implicitHeight + 32)
            Accessible.ignored: true
            onClicked: page.forceActiveFocus()
        }

        Column {
            id: column
            x: Theme.margin
            y: 8
            width: page.width - 2 * Theme.margin
            spacing: 12

            Text {
                objectName: "heading"
                textFormat: Text.PlainText
                width: parent.width
                text: "4.1   Thông tin bổ sung"
                color: Theme.textDark
                font.family: Theme.fontSemiBold
                font.weight: Font.Bold
                font.pixelSize: Theme.sp(18)
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: "4.1 Thông tin bổ sung"
            }

            // ---- I. additional information ----
            EKycStepFourTitleText { width: parent.width; text: "I. Thông tin bổ sung" }
            EKycMediumText { width: parent.width; text: "Giới tính" }
            EKycCheckedButtons {
                objectName: "genderButtons"
                width: parent.width
                buttons: page.genders
                selectedIndex: !page.loaded ? -1
                             : page.request.gender === "0" ? 0
                             : page.request.gender === "1" ? 1 : -1
                onSelected: (entry) => EKycStepFourNotifier.chooseGender(entry.tag)
            }
            Text {
                objectName: "genderError"
                textFormat: Text.PlainText
                width: parent.width
                visible: EKycStepFourNotifier.errorGender
                text: "Vui lòng nhập trường này"
                color: Theme.error
                font.family: Theme.fontRegular
                font.pixelSize: Theme.sp(12)
                wrapMode: Text.Wrap
            }
            EKycMediumText {
                width: parent.width
                text: "Là công dân Hoa Kỳ, có thẻ thường trú nhân tại Hoa Kỳ (Thẻ Xanh) hoặc là cá nhân cư trú tại Hoa Kỳ?"
            }
            EKycCheckedButtons {
                objectName: "usPersonButtons"
                width: parent.width
                buttons: page.usPerson
                selectedIndex: !page.loaded ? -1 : (page.request.isUSCitizen ? 1 : 0)
                onSelected: (entry) => EKycStepFourNotifier.chooseUSCitizen(entry.tag)
            }

            // ---- II. addresses ----
            EKycStepFourTitleText { width: parent.width; text: "II. Thông tin địa chỉ" }
            EKycMediumText { width: parent.width; text: "1. Địa chỉ thường trú"; fontWeight: 700 }
            Loader {
                id: permanent
                width: parent.width
                sourceComponent: page.loaded ? permanentPicker : permanentLoading
            }
            Component {
                id: permanentLoading
                EKycChooseAddressLoading { objectName: "permanentAddress" }
            }
            Component {
                id: permanentPicker
                EKycChooseAddress {
                    objectName: "permanentAddress"
                    provinces: EKycStepFourNotifier.provinceInfos
                    detail: page.leadData.residentialAddress || ""
                    provinceCode: page.leadData.residentialProvinceCode || ""
                    districtCode: page.leadData.residentialDistrictCode || ""
                    wardCode: page.leadData.residentialWardCode || ""
                    detailError: EKycStepFourNotifier.residentalFourPointOneAddressError
                    onProvinceChosen: (entry) => EKycStepFourNotifier.choosePermanentProvince(entry.code, entry.name)
                    onDistrictChosen: (entry) => EKycStepFourNotifier.choosePermanentDistrict(entry.code, entry.name)
                    onWardChosen: (entry) => EKycStepFourNotifier.choosePermanentWard(entry.code, entry.name)
                    onDetailEdited: (text) => EKycStepFourNotifier.setPermanentDetail(text)
                    onDetailLeft: EKycStepFourNotifier.permanentDetailLeft()
                }
            }

            EKycMediumText { width: parent.width; text: "2. Địa chỉ nơi ở hiện tại"; fontWeight: 700 }
            Item {
                id: sameAddress
                objectName: "sameAddressCheck"
                width: parent.width
                height: Math.max(44, sameText.implicitHeight + 12)
                readonly property bool checked: EKycStepFourNotifier.usePermantAddressAsCurrentAddress
                Accessible.role: Accessible.CheckBox
                Accessible.name: sameText.text
                Accessible.checkable: true
                Accessible.checked: sameAddress.checked
                Accessible.onPressAction: EKycStepFourNotifier.checkUsePermantAddressAsCurrentAddress()
                Rectangle {
                    id: box
                    objectName: "sameAddressBox"
                    width: 22; height: 22
                    radius: 4
                    anchors.verticalCenter: parent.verticalCenter
                    color: sameAddress.checked ? Theme.primary : "white"
                    border.width: sameAddress.checked ? 0 : 1.5
                    border.color: Theme.greyDark
                    EKycCheckMark {
                        anchors.fill: parent
                        anchors.margins: 2
                        visible: sameAddress.checked
                        color: "white"
                    }
                }
                EKycMediumText {
                    id: sameText
                    anchors.left: box.right
                    anchors.leftMargin: 10
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Sử dụng địa chỉ thường trú làm địa chỉ hiện tại"
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: EKycStepFourNotifier.checkUsePermantAddressAsCurrentAddress()
                }
            }
            Loader {
                id: current
                width: parent.width
                active: page.loaded && !EKycStepFourNotifier.usePermantAddressAsCurrentAddress
                visible: active
                sourceComponent: EKycChooseAddress {
                    objectName: "currentAddress"
                    provinces: EKycStepFourNotifier.provinceInfos
                    detail: page.request.currentAddress || ""
                    provinceCode: page.request.currentProvinceCode || ""
                    districtCode: page.request.currentDistrictCode || ""
                    wardCode: page.request.currentWardCode || ""
                    detailError: EKycStepFourNotifier.currentFourPointOneAddressError
                    onProvinceChosen: (entry) => EKycStepFourNotifier.chooseCurrentProvince(entry.code, entry.name)
                    onDistrictChosen: (entry) => EKycStepFourNotifier.chooseCurrentDistrict(entry.code, entry.name)
                    onWardChosen: (entry) => EKycStepFourNotifier.chooseCurrentWard(entry.code, entry.name)
                    onDetailEdited: (text) => EKycStepFourNotifier.setCurrentDetail(text)
                    onDetailLeft: EKycStepFourNotifier.currentDetailLeft()
                }
            }

            // ---- III. transactions ----
            EKycStepFourTitleText { width: parent.width; text: "III. Thông tin giao dịch" }
            EKycMediumText { width: parent.width; text: "Mục đích sử dụng tài khoản Tarvel" }
            EKycDropDownButton {
                objectName: "usesDropDown"
                width: parent.width
                entries: EKycStepFourNotifier.usesChoices
                selectedIndex: EKycStepFourNotifier.selectedUsesIndex
                accessibleName: "Mục đích sử dụng tài khoản Tarvel"
                onChosen: (index) => {
                    if (index !== undefined && index !== null)
                        EKycStepFourNotifier.chooseUse(index)
                }
            }

            EKycButtonAction {
                objectName: "continueButton"
                width: parent.width
                title: "Tiếp tục"
                isEnabled: page.loaded
                isLoading: EKycStepFourNotifier.isLoading
                Accessible.role: Accessible.Button
                Accessible.name: "Tiếp tục"
                Accessible.onPressAction: if (page.loaded && !EKycStepFourNotifier.isLoading) EKycStepFourNotifier.submitFourPointOne()
                onActionPressed: EKycStepFourNotifier.submitFourPointOne()
            }
        }
    }
}
