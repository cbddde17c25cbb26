import QtQuick
import Ekyc

// Section title behind the card icon.
EKycStepFourIconTitle {
    icon: "../../assets/images/ic_credit_card.svg"
}
