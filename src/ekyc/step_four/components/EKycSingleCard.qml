import QtQuick
import Ekyc

// The one card on offer: its picture (158 wide, rounded, centred), its name,
// the gift block of the first card and that card's description entries.
Column {
    id: root
    property string cardName
    property string imageUrl
    // The card models (EKycCardModel maps); the first one is shown.
    property var cards: []
    signal giftTapped(string link)

    readonly property var card: root.cards && root.cards.length > 0 ? root.cards[0] : null

    spacing: 8

    EKycCardImage {
        objectName: "cardImage"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 158
        height: hasImage ? Math.round(158 * image.height / Math.max(1, image.width)) : 0
        visible: hasImage
        radius: 8
        source: root.imageUrl
        Accessible.role: Accessible.Graphic
        Accessible.name: root.cardName
    }
    EKycMediumText {
        objectName: "cardName"
        width: root.width
        alignment: Text.AlignHCenter
        text: root.cardName
        fontWeight: 700
    }
    EKycCardGiftBlock {
        objectName: "singleCardGift"
        x: 16
        width: root.width - 32
        gift: root.card ? root.card.gift : ""
        onTapped: root.giftTapped(root.card ? root.card.linkGift : "")
    }
    EKycCardDescriptions {
        width: root.width
        entries: root.card && root.card.ekycCard ? root.card.ekycCard.descriptionNew : []
    }
}
