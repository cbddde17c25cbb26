import QtQuick
import Ekyc

// 3.2: the back of the ID card.
EKycStepThreeCardCamera {
    objectName: "backCameraPage"
    side: CardCameraPage.Back
}
