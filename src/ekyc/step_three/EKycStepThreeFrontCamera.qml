import QtQuick
import Ekyc

// 3.1: the front of the ID card.
EKycStepThreeCardCamera {
    objectName: "frontCameraPage"
    side: CardCameraPage.Front
}
