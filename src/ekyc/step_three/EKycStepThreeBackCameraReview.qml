import QtQuick
import Ekyc

// Review of the back of the ID card.
EKycStepThreeCardReview {
    objectName: "backReviewPage"
    front: false
}
