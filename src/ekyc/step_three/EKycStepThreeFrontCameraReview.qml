import QtQuick
import Ekyc

// Review of the front of the ID card.
EKycStepThreeCardReview {
    objectName: "frontReviewPage"
    front: true
}
