import QtQuick
import Ekyc

// Section title behind the pointer icon.
EKycStepFourIconTitle {
    icon: "../../assets/images/ic_point.svg"
    iconWidth: 14
    iconHeight: 10
}
