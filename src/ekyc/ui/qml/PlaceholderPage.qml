import QtQuick
import Ekyc

// Stand-in for a page that a later part of the module draws: shows its route.
Rectangle {
    id: page
    property string routeName
    property string screenName
    color: Theme.background
    Column {
        anchors.centerIn: parent
        width: parent.width - 32
        spacing: 8
        EKycMediumText {
            objectName: "placeholderRoute"
            width: parent.width
            alignment: Text.AlignHCenter
            fontSize: 18
            text: page.routeName
        }
        EKycMediumText {
            width: parent.width
            alignment: Text.AlignHCenter
            color: Theme.greyDark
            text: page.screenName
        }
    }
}
