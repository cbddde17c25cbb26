import QtQuick
import Ekyc

// The tap area of a control: centred on its parent and at least
// Theme.touchMin (44) points each way, so small drawings stay easy to hit.
// It is also what screen readers see: a role (a button unless told
// otherwise), a name, and a press action that does what a tap does.
//
//     Image { source: "../assets/images/ic_back.svg"; width: 24; height: 24
//         EKycTapArea { name: "Quay lại"; onActivated: page.back() } }
//
// `enabled: false` stops taps and the press action; a control that is drawn
// but does nothing yet (a grey link) keeps enabled and ignores the tap itself.
MouseArea {
    id: area
    // Read out by screen readers; required for every control.
    property string name
    property int role: Accessible.Button
    property string description
    // Radios and check boxes: read out as checked.
    property bool checked: false
    signal activated()

    anchors.centerIn: parent
    width: Math.max(parent ? parent.width : 0, Theme.touchMin)
    height: Math.max(parent ? parent.height : 0, Theme.touchMin)

    Accessible.role: area.role
    Accessible.name: area.name
    Accessible.description: area.description
    Accessible.checkable: area.role === Accessible.RadioButton || area.role === Accessible.CheckBox
    Accessible.checked: area.checked
    Accessible.focusable: true
    Accessible.onPressAction: if (area.enabled) area.activated()
    Accessible.onToggleAction: if (area.enabled) area.activated()

    onClicked: area.activated()
}
