import QtQuick
import Ekyc

// Section title behind the person icon.
EKycStepFourIconTitle {
    icon: "../../assets/images/ic_person.svg"
}
