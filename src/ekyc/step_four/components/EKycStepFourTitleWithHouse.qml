import QtQuick
import Ekyc

// Section title behind the house icon, with a note after it.
EKycStepFourIconTitle {
    icon: "../../assets/images/ic_home.svg"
}
