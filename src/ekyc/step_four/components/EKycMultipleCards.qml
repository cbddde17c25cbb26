import QtQuick
import QtQuick.Shapes
import Ekyc

// Several cards on offer: one block per card with its radio and name, then
// inside a dotted frame its picture, gift block and description entries.
// The card whose type is the chosen one starts selected (the first of equal
// types; none when no card matches).  Tapping a block selects it; tapping a
// gift block opens that card's gift without selecting the card.
Column {
    id: root
    property var cards: []
    // The chosen card type when the list is created.
    property string chosenType
    property string baseUrl
    // Picture address of a card (the page knows the service's address).
    property var imageUrlOf: (name) => ""
    signal selected(var card, int index)
    signal giftTapped(string link)

    property int selectedIndex: -1
    Component.onCompleted: {
        root.selectedIndex = -1
        for (let i = 0; i < (root.cards || []).length; ++i) {
            if (root.cards[i].cardType === root.chosenType) {
                root.selectedIndex = i
                break
            }
        }
    }

    spacing: 16

    Repeater {
        model: root.cards || []
        Column {
            id: block
            required property var modelData
            required property int index
            objectName: "cardBlock_" + index
            width: root.width
            spacing: 8
            readonly property bool chosen: block.index === root.selectedIndex

            Item {
                width: parent.width
                height: Math.max(Theme.touchMin, name.implicitHeight)
                Image {
                    id: radio
                    objectName: "radio"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 14; height: 14
                    sourceSize: Qt.size(28, 28)
                    source: block.chosen ? "../../assets/images/ic_radio_active.svg" : "../../assets/images/ic_radio.svg"
                    Accessible.ignored: true
                }
                EKycMediumText {
                    id: name
                    anchors.left: radio.right
                    anchors.leftMargin: 8
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: block.modelData.cardName
                    fontWeight: 700
                }
                EKycTapArea {
                    width: parent.width
                    height: parent.height
                    role: Accessible.RadioButton
                    checked: block.chosen
                    name: block.modelData.cardName
                    onActivated: root.choose(block.index)
                }
            }
            Item {
                width: parent.width
                height: frame.implicitHeight + 24
                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    color: "#F5F5F5"
                }
                // The dotted frame: dash 3, gap 1.
                Shape {
                    anchors.fill: parent
                    ShapePath {
                        id: dotted
                        strokeColor: Theme.grey
                        strokeWidth: 1
                        fillColor: "transparent"
                        strokeStyle: ShapePath.DashLine
                        dashPattern: [3, 1]
                        readonly property real w: block.width - 0.5
                        readonly property real h: frame.implicitHeight + 23.5
                        startX: 12.5; startY: 0.5
                        PathLine { x: dotted.w - 12; y: 0.5 }
                        PathArc { x: dotted.w; y: 12.5; radiusX: 12; radiusY: 12 }
                        PathLine { x: dotted.w; y: dotted.h - 12 }
                        PathArc { x: dotted.w - 12; y: dotted.h; radiusX: 12; radiusY: 12 }
                        PathLine { x: 12.5; y: dotted.h }
                        PathArc { x: 0.5; y: dotted.h - 12; radiusX: 12; radiusY: 12 }
                        PathLine { x: 0.5; y: 12.5 }
                        PathArc { x: 12.5; y: 0.5; radiusX: 12; radiusY: 12 }
                    }
                }
                // A tap on the card (outside its gift) selects it.
                MouseArea {
                    anchors.fill: parent
                    Accessible.ignored: true
                    onClicked: root.choose(block.index)
                }
                Column {
                    id: frame
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 8
                    EKycCardImage {
                        objectName: "cardImage"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 158
                        height: hasImage ? Math.round(158 * image.height / Math.max(1, image.width)) : 0
                        visible: hasImage
                        radius: 8
                        source: root.baseUrl.length > 0 ? root.imageUrlOf(block.modelData.cardImage) : ""
                        Accessible.role: Accessible.Graphic
                        Accessible.name: block.modelData.cardName
                    }
                    EKycCardGiftBlock {
                        objectName: "cardGift_" + block.index
                        x: 4
                        width: parent.width - 8
                        gift: block.modelData.gift
                        onTapped: root.giftTapped(block.modelData.linkGift)
                    }
                    EKycCardDescriptions {
                        width: parent.width
                        entries: block.modelData.ekycCard ? block.modelData.ekycCard.descriptionNew : []
                    }
                }
            }
        }
    }

    function choose(i) {
        root.selectedIndex = i
        root.selected(root.cards[i], i)
    }
}
