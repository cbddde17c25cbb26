import QtQuick
import QtQuick.Controls.Basic
import Ekyc

// Page 4.2: the account and its fees, the digital-banking username and
// e-mail, the physical card (one offer or several) with its virtual card and
// security question, where the card goes or which branch serves the
// customer, and the referral code.  Everything chosen is written into
// EKycStepFourNotifier through the page store; the page keeps only the base
// URL of the card pictures, the referral debouncer and the detail panel flag.
// Each opening loads the lead data and the card list again; while they load
// the page stays under the loading overlay (after a failed load the back
// arrow stays usable).  An accepted submission opens the contract sheet.
Rectangle {
    id: page
    objectName: "stepFourPointTwoPage"
    color: Theme.background

    property bool loaded: false
    readonly property var request: EKycStepFourNotifier.fourPointTwoRequestModel
    readonly property var leadData: EKycStepFourNotifier.leadInfoResponseModel.data || ({})
    readonly property alias store: store
    // The offered cards as card models (index, cardName, cardDescription,
    // cardImage, cardType, gift, linkGift, ekycCard).
    readonly property var cardModels: (EKycStepFourNotifier.cards || []).map((c, i) => ({
        index: i, cardName: c.title, cardDescription: c.description, cardImage: c.urlImg,
        cardType: c.cardType, gift: c.gift, linkGift: c.linkGift, ekycCard: c
    }))
    readonly property int openPrimeCard: EKycStepFourNotifier.openPrimeCard
    readonly property int receiveCardAt: EKycStepFourNotifier.receiveCardAt

    EKycStepFourPointTwoStore { id: store }

    Component.onCompleted: {
        EkycApp.overlay.showFor(page)
        store.open()
        page.loaded = Qt.binding(() => EKycStepFourNotifier.isLoadedLeadInfo42)
        page.syncOverlay()
    }

    // Filled by the contract confirmation sheet: opened over this page once
    // the services are accepted.
    function openContractSheet() {
    }

    function syncOverlay() {
        if (page.loaded) {
            EkycApp.overlay.hideFor(page)
            return
        }
        if (page.StackView.view && page.StackView.status === StackView.Inactive)
            return
        EkycApp.overlay.showFor(page)
        if (EKycStepFourNotifier.leadInfo42LoadFailed)
            EkycApp.overlay.allowEscape(page, backArea)
    }

    Connections {
        target: EKycStepFourNotifier
        function onChanged() { page.syncOverlay() }
        function onFourPointTwoAccepted() { page.openContractSheet() }
    }
    Connections {
        target: EkycApp.overlay
        function onEscapeRequested(owner) {
            if (owner === page)
                store.back()
        }
    }

    MouseArea {
        anchors.fill: parent
        Accessible.ignored: true
        onClicked: page.forceActiveFocus()
    }

    Flickable {
        id: flick
        objectName: "flick"
        anchors.top: parent.top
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

            // ---- 1. title bar (scrolls with the page) ----
            Item {
                id: titleBar
                width: parent.width
                height: Math.max(48, heading.implicitHeight + 8)
                Image {
                    id: backIcon
                    objectName: "backButton"
                    x: 0
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24; height: 24
                    sourceSize: Qt.size(48, 48)
                    source: "../assets/images/ic_back.svg"
                    EKycTapArea {
                        id: backArea
                        objectName: "backArea"
                        name: "Quay lại"
                        onActivated: store.back()
                    }
                }
                Text {
                    id: heading
                    objectName: "heading"
                    anchors.left: backIcon.right
                    anchors.leftMargin: 12
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: "4.2   Xác nhận dịch vụ"
                    color: Theme.textDark
                    font.family: Theme.fontSemiBold
                    font.weight: Font.Bold
                    font.pixelSize: Theme.sp(18)
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                    Accessible.name: "4.2 Xác nhận dịch vụ"
                }
            }

            // ---- 2-5. the account ----
            EKycStepFourTitleWithPointer { width: parent.width; title: "TÀI KHOẢN THANH TOÁN" }
            EKycStepFourTitleContentWithDot {
                objectName: "accountNumber"
                width: parent.width
                title: "Số tài khoản:"
                content: !page.loaded ? ""
                       : page.leadData.type === "SPECIAL" ? (page.leadData.accountNumber || "")
                       : "Số tài khoản sẽ gửi về số\nđiện thoại bạn đăng ký"
            }
            EKycStepFourTitleContentWithDot {
                objectName: "openingFee"
                width: parent.width
                visible: page.loaded
                title: "Phí mở tài khoản số đẹp:\n(đã bao gồm VAT)"
                content: page.loaded ? store.feeText(page.leadData.onlineFeeAmount || "", page.leadData.feeCurrency || "") : ""
            }
            EKycStepFourTitleContentWithDot {
                width: parent.width
                title: "Phí duy trì tài khoản:"
                content: "Miễn phí trong năm đầu tiên"
            }

            // ---- 6-9. digital banking ----
            Item {
                width: parent.width
                height: Math.max(ixoTitle.height, detailButton.height)
                EKycStepFourTitleWithPointer {
                    id: ixoTitle
                    anchors.left: parent.left
                    anchors.right: detailButton.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    title: "NGÂN HÀNG SỐ TARVEL IXO"
                }
                EKycDetailButton {
                    id: detailButton
                    objectName: "detailButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    onPressed: store.toggleDetail()
                }
            }
            DetailTarvelIXO {
                objectName: "detailPanel"
                width: parent.width
                visible: store.showDetail
            }
            EKycStepFourTitleContentWithDot { width: parent.width; title: "Tên đăng nhập Tarvel IXO" }
            EKycFreshFields {
                id: usernameFields
                width: parent.width
                notifier: EKycStepFourNotifier
                fields: EKycEditText {
                    objectName: "usernameField"
                    width: usernameFields.width
                    initialText: page.loaded ? (EKycStepFourNotifier.fourPointTwoRequestModel.userNameRegisterIxo || "") : ""
                    maxLength: 50
                    enabled: EKycStepFourNotifier.shouldEnableUserNameRegisterIxo
                    errorText: EKycStepFourNotifier.usernameError
                    hintText: "Vui lòng nhập tên đăng nhập Tarvel IXO"
                    enterKeyType: Qt.EnterKeyNext
                    onTextCallback: (text) => store.setUsername(text)
                    onEditTextLostFocus: {
                        if (!usernameFields.renewing)
                            EKycStepFourNotifier.validateUsernameIXO()
                    }
                }
            }
            EKycStepFourTitleContentWithDot { width: parent.width; title: "Phương thức nhập OTP"; content: "Smart OTP" }
            EKycStepFourTitleContentWithDot { width: parent.width; title: "Gói dịch vụ"; content: "eKYC" }
            EKycStepFourTitleContentWithDot { width: parent.width; title: "Email đăng ký dịch vụ"; isRequired: true }
            EKycFreshFields {
                id: emailFields
                width: parent.width
                notifier: EKycStepFourNotifier
                fields: EKycEditText {
                    objectName: "emailField"
                    width: emailFields.width
                    initialText: page.loaded ? (EKycStepFourNotifier.fourPointTwoRequestModel.email || "") : ""
                    maxLength: 35
                    inputKind: "email"
                    errorText: EKycStepFourNotifier.emailError
                    hintText: "Vui lòng nhập email để nhận thông tin giao dịch"
                    onTextCallback: (text) => store.setEmail(text)
                    onEditTextLostFocus: {
                        if (!emailFields.renewing)
                            EKycStepFourNotifier.validateEmail()
                    }
                }
            }

            // ---- 10-13. the card ----
            EKycStepFourTitleWithPointer { width: parent.width; title: "THẺ RÚT TIỀN VÀ THANH TOÁN QUỐC TẾ" }
            EKycMediumText { width: parent.width; text: "Tôi muốn mở thẻ rút tiền và thanh toán" }
            EKycCheckedButtons {
                objectName: "cardButtons"
                width: parent.width
                buttons: store.cardChoices
                selectedIndex: page.openPrimeCard
                onSelected: (entry) => store.chooseCard(entry.index)
            }
            Text {
                objectName: "cardError"
                width: parent.width
                visible: EKycStepFourNotifier.errCardRegister.length > 0
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                text: EKycStepFourNotifier.errCardRegister
                color: Theme.error
                font.family: Theme.fontRegular
                font.pixelSize: Theme.sp(12)
            }
            EKycStepFourTitleContentWithDot {
                objectName: "nameOnCard"
                width: parent.width
                visible: page.openPrimeCard === 0
                hideDot: true
                title: "Tên in trên thẻ:"
                content: page.leadData.nameInCard || ""
            }
            Loader {
                id: offers
                objectName: "cardOffers"
                width: parent.width
                active: page.openPrimeCard !== 1
                visible: active
                sourceComponent: page.cardModels.length >= 2 ? multipleCards
                               : !store.baseUrlLoaded ? null
                               : page.cardModels.length === 1 ? singleCard : cardsLoading
            }
            Component {
                id: singleCard
                EKycSingleCard {
                    objectName: "singleCard"
                    cardName: page.cardModels.length > 0 ? page.cardModels[0].cardName : ""
                    imageUrl: page.cardModels.length > 0 ? store.imageUrl(page.cardModels[0].cardImage) : ""
                    cards: page.cardModels
                    onGiftTapped: (link) => store.openGift(link)
                }
            }
            Component {
                id: cardsLoading
                Item {
                    objectName: "cardsLoading"
                    height: 48
                    EKycSpinner {
                        anchors.centerIn: parent
                        Accessible.role: Accessible.Indicator
                        Accessible.name: "Đang tải thẻ"
                    }
                }
            }
            Component {
                id: multipleCards
                EKycMultipleCards {
                    objectName: "multipleCards"
                    cards: page.cardModels
                    chosenType: page.request.cardRegister || ""
                    baseUrl: store.baseUrl
                    imageUrlOf: (name) => store.imageUrl(name)
                    onSelected: (card, index) => store.chooseCardType(card.cardType)
                    onGiftTapped: (link) => store.openGift(link)
                }
            }
            EKycOpenVirtualCard {
                objectName: "virtualCard"
                width: parent.width
                visible: page.openPrimeCard !== 1
                store: store
            }

            // ---- 14. delivery and branch ----
            Loader {
                id: delivery
                objectName: "delivery"
                width: parent.width
                sourceComponent: page.openPrimeCard !== 0 ? noCardBranch
                               : page.receiveCardAt === 1 ? cardAtBranch : cardAtHome
            }
            Component {
                id: noCardBranch
                Column {
                    spacing: 12
                    EKycStepFourTitleWithHouse { width: parent.width; title: "Lựa chọn chi nhánh thuận tiện giao dịch" }
                    Loader {
                        width: parent.width
                        active: page.loaded
                        sourceComponent: EKycChooseBranch {
                            objectName: "noCardBranch"
                            provinces: EKycStepFourNotifier.provinceInfosHasBrannch
                            provinceCode: page.request.receiveCardBranchProvinceCode || ""
                            districtCode: page.request.receiveCardBranchDistrictCode || ""
                            branchCode: page.request.receiveCardBranchCode || ""
                            branchAddress: page.request.receiveCardBranchAddress || ""
                            error: EKycStepFourNotifier.errorReceiveCardBrannchCode
                            onBranchChosen: (entry, address, name) => store.chooseBranch(entry.code, address, name)
                            onProvinceChosen: (entry) => store.chooseBranchProvince(entry.code, entry.name, false)
                            onDistrictChosen: (entry) => store.chooseBranchDistrict(entry.code, entry.name, false)
                        }
                    }
                }
            }
            Component {
                id: cardBranchPicker
                EKycChooseBranch {
                    provinces: EKycStepFourNotifier.provinceInfosHasBrannch
                    provinceCode: page.request.receiveCardBranchProvinceCode || ""
                    districtCode: page.request.receiveCardBranchDistrictCode || ""
                    branchCode: page.request.receiveCardBranchCode || ""
                    branchAddress: page.request.receiveCardBranchAddress || ""
                    error: EKycStepFourNotifier.errorReceiveCardBrannchCode
                    onBranchChosen: (entry, address, name) => store.chooseBranch(entry.code, address, name)
                    onProvinceChosen: (entry) => store.chooseBranchProvince(entry.code, entry.name, true)
                    onDistrictChosen: (entry) => store.chooseBranchDistrict(entry.code, entry.name, true)
                }
            }
            Component {
                id: deliveryChoice
                Column {
                    spacing: 12
                    EKycStepFourTitleWithHouse {
                        width: parent.width
                        title: "Lựa chọn địa chỉ nhận thẻ"
                        note: " (Miễn phí vận chuyển)"
                    }
                    EKycMediumText { width: parent.width; text: "Tôi muốn nhận thẻ tại" }
                    EKycCheckedButtons {
                        objectName: "deliveryButtons"
                        width: parent.width
                        buttons: store.deliveryChoices
                        selectedIndex: page.receiveCardAt
                        onSelected: (entry) => store.chooseDelivery(entry.index)
                    }
                }
            }
            Component {
                id: cardAtBranch
                Column {
                    spacing: 12
                    Loader { width: parent.width; sourceComponent: deliveryChoice }
                    Loader {
                        width: parent.width
                        active: page.loaded
                        sourceComponent: cardBranchPicker
                        onLoaded: item.objectName = "cardBranch"
                    }
                }
            }
            Component {
                id: cardAtHome
                Column {
                    spacing: 12
                    Loader { width: parent.width; sourceComponent: deliveryChoice }
                    Loader {
                        width: parent.width
                        sourceComponent: page.loaded ? homeAddress : homeAddressLoading
                    }
                    EKycStepFourTitleWithHouse {
                        width: parent.width
                        visible: page.loaded
                        title: "Lựa chọn chi nhánh thuận tiện giao dịch"
                    }
                    Loader {
                        width: parent.width
                        active: page.loaded
                        sourceComponent: cardBranchPicker
                        onLoaded: item.objectName = "homeBranch"
                    }
                }
            }
            Component {
                id: homeAddressLoading
                EKycChooseAddressLoading { objectName: "homeAddress" }
            }
            Component {
                id: homeAddress
                EKycChooseAddress {
                    objectName: "homeAddress"
                    provinces: EKycStepFourNotifier.provinceInfos
                    provinceCode: page.request.receiveAtHomeProvinceCode || ""
                    districtCode: page.request.receiveAtHomeDistrictCode || ""
                    wardCode: page.request.receiveAtHomeWardsCode || ""
                    detail: page.request.receiveAtHomeDetail || ""
                    provinceError: EKycStepFourNotifier.isReceiveAtCurrentAddressProvinceError
                    districtError: EKycStepFourNotifier.isReceiveAtCurrentAddressDistrictError
                    wardError: EKycStepFourNotifier.isReceiveAtCurrentAddressWardError
                    detailError: EKycStepFourNotifier.isReceiveAtCurrentAddressAddressError
                    onProvinceChosen: (entry) => store.chooseHomeProvince(entry.code, entry.name)
                    onDistrictChosen: (entry) => store.chooseHomeDistrict(entry.code, entry.name)
                    onWardChosen: (entry) => store.chooseHomeWard(entry.code, entry.name)
                    onDetailEdited: (text) => store.setHomeDetail(text)
                    onDetailLeft: store.homeDetailLeft()
                }
            }

            // ---- 15. referral ----
            EKycStepFourTitleWithPerson { width: parent.width; title: "NGƯỜI GIỚI THIỆU" }
            EKycFreshFields {
                id: referralFields
                width: parent.width
                notifier: EKycStepFourNotifier
                fields: EKycEditText {
                    objectName: "referralField"
                    width: referralFields.width
                    initialText: EKycStepFourNotifier.daoNumber
                    enabled: EKycStepFourNotifier.canEditDaoNumber
                    maxLength: 10
                    hintText: "Nhập mã người giới thiệu"
                    onTextCallback: (text) => store.referralEdited(text)
                    onEditTextLostFocus: {
                        if (!referralFields.renewing)
                            store.referralLeft()
                    }
                }
            }
            EKycMediumText {
                objectName: "daoName"
                width: parent.width
                visible: text.length > 0
                text: EKycStepFourNotifier.daoName
            }
            Text {
                objectName: "daoError"
                width: parent.width
                visible: EKycStepFourNotifier.daoError.length > 0
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                text: EKycStepFourNotifier.daoError
                color: Theme.error
                font.family: Theme.fontRegular
                font.pixelSize: Theme.sp(12)
            }

            // ---- 16. continue ----
            EKycButtonAction {
                objectName: "continueButton"
                width: parent.width
                title: "Tiếp tục"
                isEnabled: page.loaded
                isLoading: EKycStepFourNotifier.isLoading
                Accessible.role: Accessible.Button
                Accessible.name: "Tiếp tục"
                Accessible.onPressAction: store.submit()
                onActionPressed: store.submit()
            }
        }
    }
}
